// Runs a command so that everything it starts ends with it, where no PID
// namespace can be made (a plain chroot, many containers):
//   subreaper COMMAND [ARGS...]
//
// This process and the command are both child subreapers: a process that
// daemonises itself (forks and lets its parent exit) is adopted by the
// command, and by this process if the command is gone, never by init. When
// the command ends, however it ends, every process still below this one is
// killed and collected; the exit status is the command's. SIGTERM, SIGINT and
// SIGHUP are passed on to the command, and a SIGKILL of this process reaches
// it as SIGTERM, so that its own clean-up runs.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t command = 0;

void PassOn(int signal) {
    if (command > 0)
        kill(command, signal);
}

// The parent's process ID from /proc/PID/stat, after the command name in
// parentheses (which may itself hold blanks and parentheses).
pid_t ParentOf(const char* pid) {
    const std::string path = std::string("/proc/") + pid + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    char stat[512] = {};
    const std::size_t size = std::fread(stat, 1, sizeof stat - 1, file);
    std::fclose(file);
    const char* afterName = std::strrchr(stat, ')');
    int parent = 0;
    if (size == 0 || afterName == nullptr || std::sscanf(afterName, ") %*c %d", &parent) != 1)
        return 0;
    return parent;
}

// Kills this process's children; returns how many there were.
int KillChildren() {
    int killed = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return 0;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (ParentOf(entry->d_name) == getpid()) {
            kill(static_cast<pid_t>(std::atoi(entry->d_name)), SIGKILL);
            ++killed;
        }
    }
    closedir(proc);
    return killed;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: subreaper COMMAND [ARGS...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("subreaper: PR_SET_CHILD_SUBREAPER");
        return 1;
    }
    command = fork();
    if (command < 0) {
        std::perror("subreaper: fork");
        return 1;
    }
    if (command == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        execvp(argv[1], argv + 1);
        std::perror("subreaper: exec");
        _exit(127);
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, PassOn);

    int status = 0;
    while (waitpid(command, &status, 0) < 0 && errno == EINTR) {
    }
    command = 0;
    // Whatever is left was adopted from the command: end it, and what it
    // leaves in turn, until nothing is left to collect.
    for (;;) {
        KillChildren();
        if (waitpid(-1, nullptr, 0) < 0 && errno == ECHILD)
            break;
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
