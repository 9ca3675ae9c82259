#include "history/schedule_win.h"

#include <taskschd.h>

#include "core/text.h"
#include "win/com.h"
#include "win/registry.h"
#include "win/wide.h"

namespace history {
namespace {

// The daily run's time. A start in the past makes the task repeat from then on; a computer that
// was off at that time runs it when it can.
constexpr const wchar_t* kDailyStart = L"2000-01-01T12:30:00";

std::string Failure(const char* step, HRESULT hr) {
  return text::Format("%s (0x%08lX)", step, static_cast<unsigned long>(hr));
}

// The Task Scheduler's root folder, connected; Unavailable when there is no service to ask.
TaskOutcome RootFolder(win::ComPtr<ITaskService>& service, win::ComPtr<ITaskFolder>& folder, std::string& why) {
  HRESULT hr = CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService, service.OutVoid());
  if (FAILED(hr)) return why = Failure("no Task Scheduler", hr), TaskOutcome::Unavailable;
  VARIANT none;
  VariantInit(&none);
  hr = service->Connect(none, none, none, none);
  if (FAILED(hr)) return why = Failure("the Task Scheduler does not answer", hr), TaskOutcome::Unavailable;
  const win::Bstr root(L"\\");
  hr = service->GetFolder(root.Get(), folder.Out());
  if (FAILED(hr)) return why = Failure("the Task Scheduler's folder cannot be opened", hr), TaskOutcome::Unavailable;
  return TaskOutcome::Done;
}

// The task's definition: the trigger, the action and how it runs.
HRESULT DefineTask(ITaskDefinition& task, const std::string& program, const std::string& arguments, std::string& why) {
  win::ComPtr<IPrincipal> principal;
  if (SUCCEEDED(task.get_Principal(principal.Out()))) principal->put_LogonType(TASK_LOGON_INTERACTIVE_TOKEN);
  // Settings a scheduler may not know leave the task as useful: they are not checked.
  win::ComPtr<ITaskSettings> settings;
  if (SUCCEEDED(task.get_Settings(settings.Out()))) {
    settings->put_StartWhenAvailable(VARIANT_TRUE);
    settings->put_DisallowStartIfOnBatteries(VARIANT_FALSE);
    settings->put_StopIfGoingOnBatteries(VARIANT_FALSE);
    settings->put_MultipleInstances(TASK_INSTANCES_IGNORE_NEW);
  }

  win::ComPtr<ITriggerCollection> triggers;
  win::ComPtr<ITrigger> trigger;
  win::ComPtr<IDailyTrigger> daily;
  HRESULT hr = task.get_Triggers(triggers.Out());
  if (SUCCEEDED(hr)) hr = triggers->Create(TASK_TRIGGER_DAILY, trigger.Out());
  if (SUCCEEDED(hr)) hr = trigger->QueryInterface(IID_IDailyTrigger, daily.OutVoid());
  const win::Bstr start(kDailyStart);
  if (SUCCEEDED(hr)) hr = daily->put_StartBoundary(start.Get());
  if (SUCCEEDED(hr)) hr = daily->put_DaysInterval(1);
  if (FAILED(hr)) return why = Failure("the daily trigger cannot be made", hr), hr;

  win::ComPtr<IActionCollection> actions;
  win::ComPtr<IAction> action;
  win::ComPtr<IExecAction> exec;
  hr = task.get_Actions(actions.Out());
  if (SUCCEEDED(hr)) hr = actions->Create(TASK_ACTION_EXEC, action.Out());
  if (SUCCEEDED(hr)) hr = action->QueryInterface(IID_IExecAction, exec.OutVoid());
  const win::Bstr path(win::Wide(program)), args(win::Wide(arguments));
  if (SUCCEEDED(hr)) hr = exec->put_Path(path.Get());
  if (SUCCEEDED(hr)) hr = exec->put_Arguments(args.Get());
  if (FAILED(hr)) why = Failure("the task's program cannot be named", hr);
  return hr;
}

// Whether the task as the scheduler keeps it still has its daily trigger and runs `program`: a
// scheduler that takes a definition but drops them (Wine's keeps neither) does not serve.
bool KeptWhole(IRegisteredTask& registered, const std::string& program) {
  win::ComPtr<ITaskDefinition> kept;
  win::ComPtr<ITriggerCollection> triggers;
  win::ComPtr<IActionCollection> actions;
  win::ComPtr<IAction> action;
  win::ComPtr<IExecAction> exec;
  LONG triggerCount = 0, actionCount = 0;
  if (FAILED(registered.get_Definition(kept.Out())) || FAILED(kept->get_Triggers(triggers.Out())) ||
      FAILED(triggers->get_Count(&triggerCount)) || triggerCount != 1 || FAILED(kept->get_Actions(actions.Out())) ||
      FAILED(actions->get_Count(&actionCount)) || actionCount != 1 || FAILED(actions->get_Item(1, action.Out())) ||
      FAILED(action->QueryInterface(IID_IExecAction, exec.OutVoid())))
    return false;
  win::Bstr path;
  return SUCCEEDED(exec->get_Path(path.Out())) && path.Text() == win::Wide(program);
}

}  // namespace

bool WriteRunValue(const RunKeyPlace& place, const std::string& name, const std::string& data) {
  win::RegistryKey key = win::RegistryKey::Create(place.root, place.key, KEY_SET_VALUE);
  return key && key.SetString(name, data);
}

bool RemoveRunValue(const RunKeyPlace& place, const std::string& name) {
  win::RegistryKey key;
  switch (win::RegistryKey::OpenExisting(place.root, place.key, key, KEY_QUERY_VALUE | KEY_SET_VALUE)) {
    case win::RegistryRead::Absent: return true;
    case win::RegistryRead::Failed: return false;
    case win::RegistryRead::Found: break;
  }
  return !key.Exists(name) || key.DeleteValue(name);
}

TaskOutcome RegisterDailyTask(const std::string& name, const std::string& program, const std::string& arguments,
                              std::string& why) {
  const win::ComApartment apartment;
  if (!apartment.Usable()) return why = "COM cannot be used", TaskOutcome::Unavailable;
  win::ComPtr<ITaskService> service;
  win::ComPtr<ITaskFolder> folder;
  if (const TaskOutcome root = RootFolder(service, folder, why); root != TaskOutcome::Done) return root;
  win::ComPtr<ITaskDefinition> task;
  HRESULT hr = service->NewTask(0, task.Out());
  if (FAILED(hr)) return why = Failure("no new task", hr), TaskOutcome::Unavailable;
  if (FAILED(DefineTask(*task.Get(), program, arguments, why))) return TaskOutcome::Unavailable;

  VARIANT none;
  VariantInit(&none);
  win::ComPtr<IRegisteredTask> registered;
  const win::Bstr taskName(win::Wide(name));
  hr = folder->RegisterTaskDefinition(taskName.Get(), task.Get(), TASK_CREATE_OR_UPDATE, none, none,
                                      TASK_LOGON_INTERACTIVE_TOKEN, none, registered.Out());
  if (FAILED(hr)) return why = Failure("the task was refused", hr), TaskOutcome::Failed;
  if (!KeptWhole(*registered.Get(), program)) {
    folder->DeleteTask(taskName.Get(), 0);  // a task that would never run the program is no registration
    why = "the Task Scheduler did not keep the task's daily trigger or its program";
    return TaskOutcome::Unavailable;
  }
  return TaskOutcome::Done;
}

TaskOutcome RemoveDailyTask(const std::string& name, std::string& why) {
  const win::ComApartment apartment;
  if (!apartment.Usable()) return why = "COM cannot be used", TaskOutcome::Unavailable;
  win::ComPtr<ITaskService> service;
  win::ComPtr<ITaskFolder> folder;
  if (const TaskOutcome root = RootFolder(service, folder, why); root != TaskOutcome::Done) return root;
  const win::Bstr taskName(win::Wide(name));
  const HRESULT hr = folder->DeleteTask(taskName.Get(), 0);
  if (SUCCEEDED(hr) || hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return TaskOutcome::Done;
  return why = Failure("the task cannot be removed", hr), TaskOutcome::Failed;
}

}  // namespace history
