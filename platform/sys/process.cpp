/*
 * Starts a program through the installed runner or, when none is set, through posix_spawnp. The
 * real start collects the working directory and redirections as file actions, which the child
 * carries out before the program runs. It then waits for the exit code or leaves the waiting to a
 * detached thread. The runner is the only state shared between threads, and gRunnerMutex guards
 * it.
 */
#include "platform/sys/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

#include "platform/sys/file_io.h"
#include "platform/sys/lasting.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"

extern char** environ;

namespace xpp {

namespace {

// Program-wide by nature: the replaceable way of starting programs.
std::mutex gRunnerMutex;
Lasting<ProgramRunner> gRunner;

struct FileActions {
    posix_spawn_file_actions_t fa;
    FileActions() { posix_spawn_file_actions_init(&fa); }
    ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

struct OutputFile {
    int fd = -1;
    OutputFile() = default;
    ~OutputFile() {
        if (fd >= 0) ::close(fd);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
};

int waitFor(pid_t pid) {
    int status = 0;
    // A signal handled by this thread can interrupt the wait, which must then be repeated or the
    // child's exit code would be lost.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int spawnProgram(const ProgramStart& start) {
    if (start.argv.empty() || start.argv[0].empty()) {
        setFError(87);
        return -1;
    }
    std::vector<char*> args;
    for (const auto& a : start.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    FileActions actions;
    if (!start.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions.fa, start.workDir.c_str());
    // The output file is made here, so that a failure to make it is told as such.
    OutputFile output;
    if (!start.outputFile.empty()) {
        std::string path = nativePath(start.outputFile);
        if (path.front() != '/' && !start.workDir.empty()) path = joinPath(start.workDir, path);
        output.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (output.fd < 0) {
            setFError(osErrorCode(errno));
            return -1;
        }
        // The duplicate on standard output does not take over O_CLOEXEC, so the program keeps it
        // while the original descriptor closes at exec.
        posix_spawn_file_actions_adddup2(&actions.fa, output.fd, STDOUT_FILENO);
    }
    // File actions run in the order they were added. Placed before the redirection above, this
    // would send errors to the caller's standard output instead of the file.
    if (start.errorToOutput) posix_spawn_file_actions_adddup2(&actions.fa, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], &actions.fa, nullptr, args.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so errno is not consulted.
        setFError(osErrorCode(rc));
        return -1;
    }
    setFError(0);
    if (start.wait) return waitFor(pid);
    // An ended child stays a zombie until someone waits for it. The thread captures only pid, as
    // `start` may be gone by then.
    std::thread([pid] { waitFor(pid); }).detach();
    return 0;
}

}  // namespace

int runProgram(const ProgramStart& start) {
    ProgramRunner runner;
    {
        std::lock_guard lock(gRunnerMutex);
        // Calling a copy after the lock is released lets a runner call runProgram or
        // setProgramRunner without deadlock.
        runner = *gRunner;
    }
    return runner ? runner(start) : spawnProgram(start);
}

ProgramRunner setProgramRunner(ProgramRunner runner) {
    std::lock_guard lock(gRunnerMutex);
    std::swap(*gRunner, runner);
    return runner;
}

}  // namespace xpp
