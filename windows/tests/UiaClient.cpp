// A UI Automation client that reads the running Vikorel window as a Windows
// screen reader (Narrator, NVDA) does. Run under Wine by windows/tests/test_uia.py.
//   uia_client tree     each element below the window: control type, name, value
//   uia_client focus    the element with the keyboard focus
//   uia_client watch    the focus changes as they come, one line each, until killed
// A value that UI Automation does not deliver is printed as "(no value)".
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <initguid.h>
#include <ole2.h>
#include <string>
#include <uiautomation.h>
#include <windows.h>

namespace {

// The -1 length makes both calls count the terminating null. For "deň" the first call returns 5
// (d, e, two bytes of ň, the null), so the string gets 4 characters and the second call writes its
// null onto the string's own terminator.
std::string Utf8(const wchar_t* text) {
    // A BSTR may be null, and Print passes a null name when the element gives none; both read as
    // empty text.
    if (text == nullptr)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

const char* ControlTypeName(CONTROLTYPEID type) {
    switch (type) {
    case UIA_ButtonControlTypeId:
        return "Button";
    case UIA_EditControlTypeId:
        return "Edit";
    case UIA_SpinnerControlTypeId:
        return "Spinner";
    case UIA_TextControlTypeId:
        return "Text";
    case UIA_WindowControlTypeId:
        return "Window";
    case UIA_PaneControlTypeId:
        return "Pane";
    case UIA_GroupControlTypeId:
        return "Group";
    case UIA_ScrollBarControlTypeId:
        return "ScrollBar";
    case UIA_DocumentControlTypeId:
        return "Document";
    default:
        return "Other";
    }
}

// The element's value through the Value pattern, the way a screen reader
// asks for it: the property first, then the pattern object.
std::string ValueOf(IUIAutomationElement* element) {
    // Initialised first, so that VariantClear below is valid even if the call fails and leaves the
    // variant untouched.
    VARIANT value;
    VariantInit(&value);
    // Only a string ends the search here, an empty one included; another variant type goes on to
    // the pattern object.
    if (SUCCEEDED(element->GetCurrentPropertyValue(UIA_ValueValuePropertyId, &value)) &&
        value.vt == VT_BSTR) {
        // Copied before VariantClear frees the BSTR.
        std::string text = Utf8(value.bstrVal);
        VariantClear(&value);
        return text;
    }
    VariantClear(&value);
    // The pattern object, asked for by its interface and, failing that, as
    // IUnknown (Wine implements the second call for more patterns).
    IUIAutomationValuePattern* pattern = nullptr;
    // Success alone is not enough: a call may succeed and still hand back a null pointer.
    if (FAILED(element->GetCurrentPatternAs(UIA_ValuePatternId, IID_IUIAutomationValuePattern,
                                            reinterpret_cast<void**>(&pattern))) ||
        pattern == nullptr) {
        IUnknown* unknown = nullptr;
        if (SUCCEEDED(element->GetCurrentPattern(UIA_ValuePatternId, &unknown)) && unknown) {
            unknown->QueryInterface(IID_IUIAutomationValuePattern,
                                    reinterpret_cast<void**>(&pattern));
            // Drops only the IUnknown reference; a pattern obtained from QueryInterface holds its
            // own, released further down.
            unknown->Release();
        }
    }
    if (pattern != nullptr) {
        BSTR text = nullptr;
        std::string result = "(no value)";
        if (SUCCEEDED(pattern->get_CurrentValue(&text)) && text != nullptr)
            result = Utf8(text);
        // Accepts null, so a failed get_CurrentValue needs no branch of its own.
        SysFreeString(text);
        pattern->Release();
        return result;
    }
    return "(no value)";
}

// Writes one line per element, also when a property can't be read: type 0 prints as Other and a
// missing name as "". The element stays the caller's to release.
void Print(IUIAutomationElement* element, const char* prefix) {
    CONTROLTYPEID type = 0;
    BSTR name = nullptr;
    element->get_CurrentControlType(&type);
    element->get_CurrentName(&name);
    std::printf("%s%s \"%s\" = %s\n", prefix, ControlTypeName(type), Utf8(name).c_str(),
                ValueOf(element).c_str());
    // Output to a pipe is buffered in blocks, and watch ends by being killed, so unflushed lines
    // would be lost.
    std::fflush(stdout);
    SysFreeString(name);
}

// Not reference counted: the constant counts below fit only an instance that nobody deletes, such
// as the static one in main.
class TFocusPrinter : public IUIAutomationFocusChangedEventHandler {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == IID_IUIAutomationFocusChangedEventHandler) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Runs on a thread of UI Automation while main sleeps. The sender is borrowed for the call, so
    // it isn't released here.
    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement* sender) override {
        Print(sender, "focus: ");
        return S_OK;
    }
};

int Fail(const char* what, HRESULT result) {
    std::fprintf(stderr, "uia_client: %s failed: 0x%08lx\n", what,
                 static_cast<unsigned long>(result));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string command = argc > 1 ? argv[1] : "tree";
    // In the multithreaded apartment, focus events arrive without this thread pumping messages, so
    // watch can simply sleep.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IUIAutomation* automation = nullptr;
    HRESULT result = CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IUIAutomation, reinterpret_cast<void**>(&automation));
    if (FAILED(result))
        return Fail("CoCreateInstance(CUIAutomation)", result);
    // Matches the whole title, which TForm1 sets with setWindowTitle; the two strings must change
    // together.
    HWND window = FindWindowW(nullptr, L"Vikorel");
    if (window == nullptr)
        return Fail("FindWindow(\"Vikorel\")", HRESULT_FROM_WIN32(GetLastError()));

    if (command == "tree") {
        IUIAutomationElement* root = nullptr;
        IUIAutomationCondition* all = nullptr;
        IUIAutomationElementArray* found = nullptr;
        if (FAILED(result = automation->ElementFromHandle(window, &root)))
            return Fail("ElementFromHandle", result);
        automation->CreateTrueCondition(&all);
        // Descendants leave out the window itself; the true condition filters nothing.
        if (FAILED(result = root->FindAll(TreeScope_Descendants, all, &found)))
            return Fail("FindAll", result);
        int count = 0;
        found->get_Length(&count);
        for (int i = 0; i < count; ++i) {
            IUIAutomationElement* element = nullptr;
            if (SUCCEEDED(found->GetElement(i, &element))) {
                Print(element, "");
                element->Release();
            }
        }
        return 0;
    }
    if (command == "focus") {
        IUIAutomationElement* focused = nullptr;
        if (FAILED(result = automation->GetFocusedElement(&focused)) || focused == nullptr)
            return Fail("GetFocusedElement", result);
        Print(focused, "");
        return 0;
    }
    if (command == "watch") {
        static TFocusPrinter printer;
        if (FAILED(result = automation->AddFocusChangedEventHandler(nullptr, &printer)))
            return Fail("AddFocusChangedEventHandler", result);
        // Printed only once the handler is registered, so a reader that waits for this line misses
        // no later focus change.
        std::printf("watching\n");
        std::fflush(stdout);
        for (;;)
            Sleep(1000);
    }
    // Reached only after the window was found: an unknown command exits with 2, but with 1 when
    // there is no window.
    std::fprintf(stderr, "usage: uia_client tree|focus|watch\n");
    return 2;
}
