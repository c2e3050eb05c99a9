// Prints what the active window says, one line per visible control, as a
// user reads it: its title, then each static text, button and edit field in
// the order of the dialog. Used by windows/tests/test_upgrade.py under Wine to read
// the installer's message boxes and the folder its directory page proposes.
// With --click, clicks the visible button whose text begins with TEXT
// instead (BM_CLICK, as a mouse click does): Wine's keyboard does not reach
// the radio buttons of the installer's page of installation kinds.
//   dialog_text [--click TEXT]
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// WM_GETTEXT, not GetWindowText: for a control of another program, such as
// an edit field, GetWindowText gives no text.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied))
        return {};
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Static texts, buttons and edit fields that the user can see; a message
// box's text is a Static, its buttons are Buttons.
BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    const std::wstring kind = ClassOf(control);
    if (IsWindowVisible(control) && (kind == L"Static" || kind == L"Button" || kind == L"Edit")) {
        const std::wstring text = TextOf(control);
        if (!text.empty())
            std::printf("%s: %s\n", Utf8(kind).c_str(), Utf8(text).c_str());
    }
    return TRUE;
}

struct ButtonSearch {
    std::wstring text;
    HWND found = nullptr;
};

BOOL CALLBACK FindButton(HWND control, LPARAM search_address) {
    auto* search = reinterpret_cast<ButtonSearch*>(search_address);
    if (IsWindowVisible(control) && ClassOf(control) == L"Button" &&
        TextOf(control).starts_with(search->text)) {
        search->found = control;
        return FALSE;
    }
    return TRUE;
}

int Click(HWND window, const std::wstring& text) {
    ButtonSearch search{text};
    EnumChildWindows(window, FindButton, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        std::fprintf(stderr, "dialog_text: no button '%s'\n", Utf8(text).c_str());
        return 1;
    }
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(search.found, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    std::printf("Clicked: %s\n", Utf8(TextOf(search.found)).c_str());
    return 0;
}

} // namespace

// wmain (linked with -municode): the arguments as Windows holds them, in
// UTF-16, for the texts are Slovak.
int wmain(int count, wchar_t** arguments) {
    HWND window = GetForegroundWindow();
    if (window == nullptr) {
        std::fprintf(stderr, "dialog_text: no active window\n");
        return 1;
    }
    if (count == 3 && std::wstring(arguments[1]) == L"--click")
        return Click(window, arguments[2]);
    if (count != 1) {
        std::fprintf(stderr, "usage: dialog_text [--click TEXT]\n");
        return 2;
    }
    std::printf("Title: %s\n", Utf8(TextOf(window)).c_str());
    EnumChildWindows(window, PrintControl, 0);
    return 0;
}
