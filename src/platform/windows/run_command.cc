// Running a child process with its output captured: CreateProcessW, no shell. A batch file is the
// one exception that needs the command interpreter, and its arguments are quoted for it.
#include <windows.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "platform/paths.h"
#include "platform/process.h"
#include "platform/windows/wide.h"
#include "platform/windows_command_line.h"

namespace tallyra::platform {
namespace {

std::optional<std::wstring> command_interpreter() {
  wchar_t folder[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return std::wstring(folder, length) + L"\\cmd.exe";
}

// Reads the pipe to its end. False when a read failed otherwise than by the writer going away.
bool read_all(HANDLE pipe, std::string& text) {
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(pipe, buffer, sizeof buffer, &read, nullptr)) {
      return GetLastError() == ERROR_BROKEN_PIPE;
    }
    if (read == 0) return true;
    text.append(buffer, read);
  }
}

bool make_pipe(Handle& read_end, Handle& write_end) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (!CreatePipe(read_end.out(), write_end.out(), &inherit, 0)) return false;
  // Only the child's end is inherited.
  return SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0) != 0;
}

// Starts the child, suspended, with exactly these three handles inherited (no other handle of this
// process leaks into it) as its standard input, output and error.
bool start(const std::wstring& application, std::wstring& command_line, HANDLE input, HANDLE output,
           HANDLE error, PROCESS_INFORMATION& process) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  auto storage = std::make_unique<unsigned char[]>(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return false;
  HANDLE inherited[3] = {input, output, error};
  bool ok = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                      sizeof inherited, nullptr, nullptr) != 0;
  if (ok) {
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = error;
    startup.lpAttributeList = attributes;
    ok = CreateProcessW(application.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                        EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED, nullptr, nullptr,
                        &startup.StartupInfo, &process) != 0;
  }
  DeleteProcThreadAttributeList(attributes);
  return ok;
}

// A job object holding the child and every process it starts, so that a child that overruns its
// time can be stopped with all of them (a batch file's interpreter would otherwise leave the
// program it started running, holding the output pipes open). Invalid when the job could not be
// made; the child alone is stopped then.
HANDLE job_for(HANDLE process) {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr && !AssignProcessToJobObject(job, process)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

void stop(HANDLE job, HANDLE process) {
  if (job == nullptr || !TerminateJobObject(job, 1)) TerminateProcess(process, 1);
}

}  // namespace

std::optional<CommandOutput> run_command(const std::filesystem::path& program,
                                         const std::vector<std::string>& args,
                                         std::chrono::milliseconds time_limit) {
  std::vector<std::u16string> wide_args;
  for (const auto& arg : args) wide_args.push_back(utf8_to_utf16(arg));
  const std::u16string_view program_text = as_u16(program.native());

  std::wstring application;
  std::optional<std::u16string> line;
  if (is_batch_file(program_text)) {
    // The interpreter would start fine and only then miss the script; that is a failed start too.
    if (!is_file(program)) return std::nullopt;
    auto interpreter = command_interpreter();
    if (!interpreter) return std::nullopt;
    application = std::move(*interpreter);
    line = batch_command_line(program_text, wide_args);
  } else {
    application = program.native();
    line = program_command_line(program_text, wide_args);
  }
  if (!line) return std::nullopt;
  std::wstring command_line = as_wide(*line);

  Handle out_read, out_write, err_read, err_write;
  if (!make_pipe(out_read, out_write) || !make_pipe(err_read, err_write)) return std::nullopt;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle null_input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr));
  if (!null_input.valid()) return std::nullopt;

  // Each output is read on a thread of its own, so a child that fills either pipe never stalls,
  // and this thread can keep the time.
  const auto deadline = std::chrono::steady_clock::now() + time_limit;
  std::string out_text, err_text;
  std::packaged_task<bool()> read_out([&] { return read_all(out_read.get(), out_text); });
  std::packaged_task<bool()> read_err([&] { return read_all(err_read.get(), err_text); });
  std::future<bool> out_done = read_out.get_future();
  std::future<bool> err_done = read_err.get_future();
  std::thread out_reader, err_reader;

  PROCESS_INFORMATION process{};
  const bool started =
      start(application, command_line, null_input.get(), out_write.get(), err_write.get(), process);
  // Only the child may hold the write ends, or the reads would never see an end.
  out_write.reset();
  err_write.reset();
  null_input.reset();
  if (!started) return std::nullopt;
  Handle process_handle(process.hProcess);
  Handle thread_handle(process.hThread);
  const Handle job(job_for(process_handle.get()));
  try {
    out_reader = std::thread(std::move(read_out));
    err_reader = std::thread(std::move(read_err));
  } catch (...) {
    stop(job.get(), process_handle.get());
    if (out_reader.joinable()) out_reader.join();
    return std::nullopt;
  }
  ResumeThread(thread_handle.get());

  const auto left_ms = [&] {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<DWORD>(left.count() < 0 ? 0 : left.count());
  };
  bool timed_out = WaitForSingleObject(process_handle.get(), left_ms()) == WAIT_TIMEOUT;
  if (!timed_out) {
    // The child has ended; a process it started may still hold the pipes until the deadline.
    timed_out = out_done.wait_until(deadline) == std::future_status::timeout ||
                err_done.wait_until(deadline) == std::future_status::timeout;
  }
  if (timed_out) stop(job.get(), process_handle.get());
  out_reader.join();
  err_reader.join();
  const bool out_ok = out_done.get();
  const bool err_ok = err_done.get();

  if (timed_out) {
    WaitForSingleObject(process_handle.get(), INFINITE);
    CommandOutput result;
    result.timed_out = true;
    result.text = valid_utf8(out_text) + valid_utf8(err_text);
    return result;
  }
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process_handle.get(), &exit_code) || !out_ok || !err_ok) {
    return std::nullopt;
  }

  CommandOutput result;
  result.ok = exit_code == 0;
  result.text = valid_utf8(out_text) + valid_utf8(err_text);
  return result;
}

}  // namespace tallyra::platform
