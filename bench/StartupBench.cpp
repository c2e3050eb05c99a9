// Start-up of a program against a yardstick program, side by side in one run
// on the X display in $DISPLAY (Xvfb, no window manager):
//   startup_bench RUNS CALLGRIND_RUNS PROGRAM YARDSTICK...
// Each start is timed from the fork to the MapNotify of its window and to the
// first drawing into it (a DAMAGE event), both seen by this process's own X
// connection; CPU time and peak memory come from the kernel's accounting of
// the ended process (wait4). The starts alternate, after one warm-up start
// each, and each has a time limit. Then each program runs CALLGRIND_RUNS
// times under valgrind's callgrind, a figure that load does not change: the
// instructions to its first drawing (ended there by SIGTERM), and those of a
// whole start whose window is closed by the window manager's request
// (WM_DELETE_WINDOW) as soon as it has drawn, its ending included.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto StartLimit = 20s;           // a start that has not drawn by then has failed
constexpr auto CallgrindStartLimit = 180s; // callgrind runs the program about 50 times slower
constexpr auto SettleTime = 300ms;         // after the first drawing, before memory is read

struct TStart {
    double mappedMs = 0;
    double drawnMs = 0;
    double cpuMs = 0;
    double peakKiB = 0;
};

struct TDrawnWindow {
    xcb_window_t window;
    Clock::time_point mapped, drawn;
};

struct TFreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using TReply = std::unique_ptr<T, TFreeDeleter>;

// Watches the root window of one X connection for a new top-level window's
// map and first drawing.
class TDisplayWatcher {
public:
    TDisplayWatcher() : connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot open the X display in $DISPLAY");
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection, &xcb_damage_id);
        if (damage == nullptr || !damage->present)
            throw std::runtime_error("the X server has no DAMAGE extension");
        damageEventBase = damage->first_event;
        std::free(xcb_damage_query_version_reply(
            connection, xcb_damage_query_version(connection, 1, 1), nullptr));
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }
    ~TDisplayWatcher() { xcb_disconnect(connection); }
    TDisplayWatcher(const TDisplayWatcher&) = delete;
    TDisplayWatcher& operator=(const TDisplayWatcher&) = delete;

    // Waits for a top-level window to be mapped and then drawn into; the
    // window and the times of both, or nothing when the deadline passed first.
    std::optional<TDrawnWindow> WaitForDrawnWindow(Clock::time_point deadline) {
        std::set<xcb_window_t> created, mapped;
        std::optional<Clock::time_point> mappedAt;
        while (true) {
            TReply<xcb_generic_event_t> event(xcb_poll_for_event(connection));
            if (!event) {
                if (!WaitForInput(deadline))
                    return std::nullopt;
                continue;
            }
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Watched from its creation, so that no drawing is missed.
                const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                xcb_damage_create(connection, xcb_generate_id(connection), create->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection);
                created.insert(create->window);
            } else if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                if (created.count(map->window) != 0) {
                    mapped.insert(map->window);
                    mappedAt = mappedAt.value_or(Clock::now());
                }
            } else if (type == damageEventBase + XCB_DAMAGE_NOTIFY) {
                const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event.get());
                if (mappedAt && mapped.count(damage->drawable) != 0)
                    return TDrawnWindow{damage->drawable, *mappedAt, Clock::now()};
            }
        }
    }

    // Asks the window to close, as a window manager's close button does.
    void RequestClose(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("WM_PROTOCOLS");
        message.data.data32[0] = Atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }

    // Drops the events of an ended start.
    void Drain() {
        Sync();
        while (TReply<xcb_generic_event_t>(xcb_poll_for_event(connection)))
            ;
    }

private:
    bool WaitForInput(Clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms)
            return false;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        const int ready = poll(&descriptor, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            throw std::runtime_error("poll on the X connection failed");
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("the X connection broke");
        return true;
    }
    xcb_atom_t Atom(const std::string& name) {
        TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    void Sync() {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    xcb_connection_t* connection;
    xcb_window_t root = 0;
    uint8_t damageEventBase = 0;
};

pid_t Spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
        throw std::runtime_error("fork failed");
    return child;
}

rusage Reap(pid_t child) {
    rusage usage{};
    int status = 0;
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR)
        ;
    return usage;
}

// Waits for the process to end by itself, and kills it at the deadline.
bool ReapBy(pid_t child, Clock::time_point deadline) {
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            Reap(child);
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

std::optional<TStart> TimedStart(TDisplayWatcher& display, const std::string& program) {
    const Clock::time_point forked = Clock::now();
    const pid_t child = Spawn({program});
    const std::optional<TDrawnWindow> times = display.WaitForDrawnWindow(forked + StartLimit);
    if (times)
        std::this_thread::sleep_for(SettleTime); // memory of a window in use
    kill(child, times ? SIGTERM : SIGKILL);
    const rusage usage = Reap(child);
    display.Drain();
    if (!times)
        return std::nullopt;
    const double cpuUs = 1e6 * double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return TStart{Ms(times->mapped - forked), Ms(times->drawn - forked), cpuUs / 1000,
                  double(usage.ru_maxrss)};
}

enum class TEnding { KilledAtDrawing, ClosedAfterDrawing };

// Instructions of a start under callgrind, to its first drawing or to its end.
std::optional<double> CountedStart(TDisplayWatcher& display, const std::string& program,
                                   TEnding ending) {
    char outFile[] = "/tmp/startup-callgrind-XXXXXX";
    const int descriptor = mkstemp(outFile);
    if (descriptor < 0)
        throw std::runtime_error("mkstemp failed");
    close(descriptor);
    const pid_t child = Spawn({"valgrind", "--tool=callgrind", "--quiet",
                               std::string("--callgrind-out-file=") + outFile, program});
    const Clock::time_point deadline = Clock::now() + CallgrindStartLimit;
    const std::optional<TDrawnWindow> drawn = display.WaitForDrawnWindow(deadline);
    bool counted = drawn.has_value();
    if (drawn && ending == TEnding::ClosedAfterDrawing) {
        display.RequestClose(drawn->window);
        counted = ReapBy(child, deadline);
    } else {
        kill(child, drawn ? SIGTERM : SIGKILL); // callgrind writes its counts on SIGTERM
        Reap(child);
    }
    display.Drain();
    std::optional<double> instructions;
    std::ifstream counts(outFile);
    for (std::string line; counted && std::getline(counts, line);)
        if (line.rfind("summary: ", 0) == 0 || line.rfind("totals: ", 0) == 0)
            instructions = std::stod(line.substr(line.find(' ') + 1));
    std::remove(outFile);
    return instructions;
}

struct TSpread {
    double median, min, max;
};

TSpread Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// One measure: each program's median (min..max), then the program's median
// over each yardstick's.
void PrintRow(const char* name, const std::vector<std::vector<double>>& values,
              const char* format) {
    std::printf("%-28s", name);
    for (const std::vector<double>& value : values) {
        if (value.empty()) {
            std::printf(" %-26s", "no successful start");
            continue;
        }
        const TSpread spread = Spread(value);
        char cell[64];
        const std::string layout = std::string(format) + " (" + format + ".." + format + ")";
        std::snprintf(cell, sizeof cell, layout.c_str(), spread.median, spread.min, spread.max);
        std::printf(" %-26s", cell);
    }
    for (std::size_t yardstick = 1; yardstick < values.size(); ++yardstick)
        if (!values[0].empty() && !values[yardstick].empty())
            std::printf(" %6.3fx", Spread(values[0]).median / Spread(values[yardstick]).median);
    std::printf("\n");
}

template <typename Field>
std::vector<std::vector<double>> Columns(const std::vector<std::vector<TStart>>& starts,
                                         Field field) {
    std::vector<std::vector<double>> columns;
    for (const std::vector<TStart>& program : starts) {
        columns.emplace_back();
        for (const TStart& start : program)
            columns.back().push_back(start.*field);
    }
    return columns;
}

} // namespace

int main(int argc, char* argv[]) try {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RUNS CALLGRIND_RUNS PROGRAM YARDSTICK...\n", argv[0]);
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int callgrindRuns = std::atoi(argv[2]);
    const std::vector<std::string> programs(argv + 3, argv + argc);
    const std::size_t count = programs.size();
    TDisplayWatcher display;

    std::vector<std::vector<TStart>> starts(count);
    int failed = 0;
    // Progress on stderr, one line a round: the callgrind rounds take minutes.
    for (int run = -1; run < runs; ++run) { // run -1 warms up: the session bus, the file cache
        std::fprintf(stderr, "\rtimed starts: round %d of %d", run + 1, runs);
        for (std::size_t which = 0; which < count; ++which) {
            const std::optional<TStart> start = TimedStart(display, programs[which]);
            if (!start)
                ++failed;
            else if (run >= 0)
                starts[which].push_back(*start);
        }
    }
    std::vector<std::vector<double>> toDrawing(count), closed(count);
    for (int run = 0; run < callgrindRuns; ++run) {
        std::fprintf(stderr, "\rstarts under callgrind: round %d of %d", run + 1, callgrindRuns);
        for (std::size_t which = 0; which < count; ++which) {
            if (const auto n = CountedStart(display, programs[which], TEnding::KilledAtDrawing))
                toDrawing[which].push_back(*n / 1e6);
            if (const auto n = CountedStart(display, programs[which], TEnding::ClosedAfterDrawing))
                closed[which].push_back(*n / 1e6);
        }
    }
    std::fprintf(stderr, "\r%60s\r", "");

    std::printf("%d starts each, interleaved, after one warm-up start; median (min..max);\n"
                "the ratios are the first program's median over each other's\n",
                runs);
    std::printf("%-28s", "");
    for (const std::string& program : programs)
        std::printf(" %-26s", program.substr(program.rfind('/') + 1).c_str());
    std::printf("\n");
    PrintRow("time to mapped (ms)", Columns(starts, &TStart::mappedMs), "%.1f");
    PrintRow("time to first drawing (ms)", Columns(starts, &TStart::drawnMs), "%.1f");
    PrintRow("CPU time (ms)", Columns(starts, &TStart::cpuMs), "%.1f");
    PrintRow("peak memory (KiB)", Columns(starts, &TStart::peakKiB), "%.0f");
    std::printf("%d callgrind starts each, in millions of instructions\n", callgrindRuns);
    PrintRow("to the first drawing", toDrawing, "%.2f");
    PrintRow("closed after drawing", closed, "%.2f");
    if (failed > 0)
        std::printf("starts past the time limit: %d\n", failed);
    return failed > 0 ? 1 : 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "startup_bench: %s\n", error.what());
    return 1;
}
