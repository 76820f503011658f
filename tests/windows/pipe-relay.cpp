// Starts a program on Windows anonymous pipes, as a GUI starts the engine,
// and copies its own standard input and output to and from them:
//   zelvo-pipe-relay.exe zelvo.exe [arguments]
// Under wine a Unix pipe handed to a Windows program cannot be peeked, so
// the tests put this relay between their Unix pipes and the engine.
// The end of the relay's input closes the engine's input pipe; the relay
// ends with the engine's exit status.
#include <windows.h>

namespace {

struct copy_job_t {
    HANDLE from, to;
    bool close_to;  // close the target when the source ends
};

DWORD WINAPI copy_stream(void *arg) {
    copy_job_t *job = static_cast<copy_job_t *>(arg);
    char buffer[4096];
    DWORD got = 0, put = 0;
    while (ReadFile(job->from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        for (DWORD done = 0; done < got; done += put)
            if (!WriteFile(job->to, buffer + done, got - done, &put, nullptr)) return 1;
    }
    if (job->close_to) CloseHandle(job->to);
    return 0;
}

// The command line after the relay's own program name, quoting kept.
char *child_command_line() {
    char *p = GetCommandLineA();
    if (*p == '"') {
        p++;
        while (*p && *p != '"') p++;
        if (*p) p++;
    } else {
        while (*p && *p != ' ' && *p != '\t') p++;
    }
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

void fail(const char *what) {
    DWORD put = 0;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    WriteFile(err, "zelvo-pipe-relay: ", 18, &put, nullptr);
    WriteFile(err, what, DWORD(lstrlenA(what)), &put, nullptr);
    WriteFile(err, "\n", 1, &put, nullptr);
    ExitProcess(125);
}

}  // namespace

int main() {
    char *command = child_command_line();
    if (!*command) fail("usage: zelvo-pipe-relay program [arguments]");

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE child_in_read, child_in_write, child_out_read, child_out_write;
    if (!CreatePipe(&child_in_read, &child_in_write, &inherit, 0) ||
        !CreatePipe(&child_out_read, &child_out_write, &inherit, 0))
        fail("cannot create the pipes");
    // the child must not hold our ends, or its input would never end
    SetHandleInformation(child_in_write, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(child_out_read, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_in_read;
    startup.hStdOutput = child_out_write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    // the program ends with the relay, also when the relay is killed
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job) SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &child))
        fail("cannot start the program");
    if (job) AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    CloseHandle(child_in_read);
    CloseHandle(child_out_write);

    copy_job_t input_job{GetStdHandle(STD_INPUT_HANDLE), child_in_write, true};
    copy_job_t output_job{child_out_read, GetStdHandle(STD_OUTPUT_HANDLE), false};
    CreateThread(nullptr, 0, copy_stream, &input_job, 0, nullptr);
    HANDLE output_thread = CreateThread(nullptr, 0, copy_stream, &output_job, 0, nullptr);

    WaitForSingleObject(child.hProcess, INFINITE);
    WaitForSingleObject(output_thread, INFINITE);  // the last lines first
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    // the input thread may still wait on our input: end without it
    ExitProcess(UINT(status));
}
