// Quiet children: CreateProcessW with every standard handle on NUL, held in a job object that
// ends everything they started.
#include <windows.h>

#include <shellapi.h>

#include <memory>

#include "platform/quiet_process.h"
#include "platform/windows/wide.h"
#include "platform/windows_command_line.h"

namespace tallyra::platform {

QuietRun run_quiet(const std::filesystem::path& program, const std::vector<std::string>& args,
                   std::chrono::milliseconds time_limit) {
  QuietRun run;
  std::vector<std::u16string> wide_args;
  for (const auto& arg : args) wide_args.push_back(utf8_to_utf16(arg));
  auto line = program_command_line(as_u16(program.native()), wide_args);
  if (!line) return run;
  std::wstring command_line = as_wide(*line);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle null_device(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                                 nullptr));
  if (!null_device.valid()) return run;

  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  auto storage = std::make_unique<unsigned char[]>(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return run;
  HANDLE inherited[1] = {null_device.get()};
  PROCESS_INFORMATION process{};
  bool started = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                           inherited, sizeof inherited, nullptr, nullptr) != 0;
  if (started) {
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = null_device.get();
    startup.StartupInfo.hStdOutput = null_device.get();
    startup.StartupInfo.hStdError = null_device.get();
    startup.lpAttributeList = attributes;
    started = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                             EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED | CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup.StartupInfo, &process) != 0;
  }
  DeleteProcThreadAttributeList(attributes);
  null_device.reset();
  if (!started) return run;
  run.started = true;
  Handle process_handle(process.hProcess);
  Handle thread_handle(process.hThread);
  // Started suspended, so that it is in the job before it can start anything of its own.
  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (job.valid() && !AssignProcessToJobObject(job.get(), process_handle.get())) job.reset();
  ResumeThread(thread_handle.get());

  const auto ms = time_limit.count() < 0 ? 0 : time_limit.count();
  const DWORD wait_ms =
      ms >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(ms);
  run.exited = WaitForSingleObject(process_handle.get(), wait_ms) == WAIT_OBJECT_0;
  run.timed_out = !run.exited;
  if (!job.valid() || !TerminateJobObject(job.get(), 1)) {
    if (run.timed_out) TerminateProcess(process_handle.get(), 1);
  }
  WaitForSingleObject(process_handle.get(), 5000);
  DWORD exit_code = 0;
  if (run.exited && GetExitCodeProcess(process_handle.get(), &exit_code)) {
    run.exit_code = static_cast<int>(exit_code);
  }
  return run;
}

bool open_with_desktop(const std::filesystem::path& file) {
  const HINSTANCE result =
      ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace tallyra::platform
