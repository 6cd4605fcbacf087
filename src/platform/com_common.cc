// The parts of the COM seam that are the same on every platform: the Variant constructors and the
// in-process class store.
#include <map>
#include <utility>

#include "common/mutex.h"
#include "platform/com.h"
#include "platform/com_class_store.h"
#include "platform/text.h"

namespace tallyra::platform {

Variant Variant::null() {
  Variant v;
  v.vt = kVtNull;
  return v;
}

Variant Variant::i4(std::int32_t value) {
  Variant v;
  v.vt = kVtI4;
  v.i = value;
  return v;
}

Variant Variant::i8(std::int64_t value) {
  Variant v;
  v.vt = kVtI8;
  v.i = value;
  return v;
}

Variant Variant::r8(double value) {
  Variant v;
  v.vt = kVtR8;
  v.r = value;
  return v;
}

Variant Variant::boolean(bool value) {
  Variant v;
  v.vt = kVtBool;
  v.b = value;
  return v;
}

Variant Variant::date(double ole_day) {
  Variant v;
  v.vt = kVtDate;
  v.r = ole_day;
  return v;
}

Variant Variant::bstr(std::u16string text) {
  Variant v;
  v.vt = kVtBstr;
  v.null_bstr = text.empty();
  v.s = std::move(text);
  return v;
}

Variant Variant::bstr_utf8(std::string_view text) { return bstr(utf8_to_utf16(text)); }

Variant Variant::dispatch(ComRef object) {
  Variant v;
  v.vt = kVtDispatch;
  v.object = std::move(object);
  return v;
}

namespace {

struct ClassStore {
  Mutex mutex;  // guards the table of registered classes (a factory runs outside it)
  std::map<std::u16string, ClassFactory, std::less<>> factories GUARDED_BY(mutex);
};

ClassStore& class_store() {
  static ClassStore store;
  return store;
}

}  // namespace

void register_com_class(std::u16string prog_id, ClassFactory factory) {
  ClassStore& store = class_store();
  MutexLock lock(store.mutex);
  store.factories[std::move(prog_id)] = std::move(factory);
}

void unregister_com_class(std::u16string_view prog_id) {
  ClassStore& store = class_store();
  MutexLock lock(store.mutex);
  if (auto it = store.factories.find(prog_id); it != store.factories.end()) {
    store.factories.erase(it);
  }
}

std::optional<HResultOr<ComRef>> create_registered_instance(std::u16string_view prog_id) {
  ClassFactory factory;
  {
    ClassStore& store = class_store();
    MutexLock lock(store.mutex);
    auto it = store.factories.find(prog_id);
    if (it == store.factories.end()) return std::nullopt;
    factory = it->second;
  }
  // Called outside the lock: a factory may itself create objects through the store.
  if (!factory) return HResultOr<ComRef>{kEFail, nullptr};
  return factory();
}

bool has_registered_class(std::u16string_view prog_id) {
  ClassStore& store = class_store();
  MutexLock lock(store.mutex);
  return store.factories.find(prog_id) != store.factories.end();
}

}  // namespace tallyra::platform
