// Quiet children: CreateProcessW with every standard handle on NUL, held in a job object that
// ends everything they started.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/quiet_process.h"
#include "platform/windows/wide.h"
#include "platform/windows_command_line.h"

namespace tallyra::platform {
namespace {

// The name of an environment entry "NAME=value"; the drive entries ("=C:=C:\x") keep their
// leading equals sign in the name.
std::wstring_view entry_name(std::wstring_view entry) {
  return entry.substr(0, entry.find(L'=', 1));
}

// Environment names compare without regard to case, as Windows sorts its environment blocks.
int compare_names(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) -
         CSTR_EQUAL;
}

// This process's environment as a block for CreateProcessW (entries ended by a zero, the block by
// another), with TEMP and TMP set to `temp`: replaced where they stand, else put in their sorted
// place.
std::wstring environment_with_temp(const std::wstring& temp) {
  std::vector<std::wstring> entries;
  if (LPWCH strings = GetEnvironmentStringsW()) {
    for (const wchar_t* at = strings; *at != L'\0'; at += entries.back().size() + 1) {
      entries.emplace_back(at);
    }
    FreeEnvironmentStringsW(strings);
  }
  for (const wchar_t* name : {L"TEMP", L"TMP"}) {
    const std::wstring entry = std::wstring(name) + L"=" + temp;
    const auto named = [name](const std::wstring& e) { return compare_names(entry_name(e), name); };
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const std::wstring& e) { return named(e) == 0; });
    if (it != entries.end()) {
      *it = entry;
      continue;
    }
    it = std::find_if(entries.begin(), entries.end(),
                      [&](const std::wstring& e) { return named(e) > 0; });
    entries.insert(it, entry);
  }
  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

QuietRun run_quiet(const std::filesystem::path& program, const std::vector<std::string>& args,
                   std::chrono::milliseconds time_limit, const std::filesystem::path& temp_dir) {
  QuietRun run;
  std::wstring environment;
  if (!temp_dir.empty()) environment = environment_with_temp(temp_dir.native());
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
                             EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED | CREATE_NO_WINDOW |
                                 CREATE_UNICODE_ENVIRONMENT,
                             environment.empty() ? nullptr : environment.data(), nullptr,
                             &startup.StartupInfo, &process) != 0;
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
