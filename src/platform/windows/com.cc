// The COM seam on Windows: the real apartment, class store, IDispatch calls, error objects,
// message table and property-system conversions. Values cross the seam as portable Variants; a
// real VARIANT exists only for the length of one call.
#include <oaidl.h>
#include <objbase.h>
#include <oleauto.h>
#include <propidl.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/com.h"
#include "platform/com_class_store.h"
#include "platform/windows/com_dispatch.h"
#include "platform/windows/wide.h"

// The property-system conversions are exported by propsys.dll but not declared by the mingw-w64
// headers.
extern "C" {
HRESULT WINAPI VariantToPropVariant(const VARIANT* source, PROPVARIANT* target);
HRESULT WINAPI PropVariantToBSTR(const PROPVARIANT& source, BSTR* text);
HRESULT WINAPI VariantToInt32(const VARIANT& source, LONG* value);
HRESULT WINAPI VariantToDouble(const VARIANT& source, DOUBLE* value);
HRESULT WINAPI VariantToBoolean(const VARIANT& source, BOOL* value);
}

namespace tallyra::platform {
namespace {

// IRestrictedErrorInfo (restrictederrorinfo.h), which the mingw-w64 headers lack.
constexpr IID kIidRestrictedErrorInfo = {
    0x82ba7092, 0x4c88, 0x427d, {0xa7, 0xbc, 0x16, 0xdd, 0x93, 0xfe, 0xb6, 0x7e}};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// Only the vtable layout matters: calls go through the slots of the object QueryInterface returns,
// so GetErrorDetails and GetReference must stay in this order after IUnknown's methods.
struct RestrictedErrorInfo : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetErrorDetails(BSTR* description, HRESULT* error,
                                                    BSTR* restricted_description,
                                                    BSTR* capability_sid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetReference(BSTR* reference) = 0;
};
#pragma GCC diagnostic pop

HResult code_of(HRESULT hr) { return static_cast<HResult>(hr); }

// Length comes from SysStringLen, not a terminator, so embedded null units survive; a null BSTR
// reads as empty text.
std::u16string bstr_text(BSTR text) {
  if (text == nullptr) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text));
}

// A VARIANT that is cleared when it goes out of scope.
class RealVariant {
 public:
  // VariantInit makes the value VT_EMPTY, so the destructor's VariantClear is valid even when
  // nothing was filled in.
  RealVariant() { VariantInit(&value_); }
  // Copying is barred so that no two owners clear, and so free, the same BSTR or interface
  // reference.
  RealVariant(const RealVariant&) = delete;
  RealVariant& operator=(const RealVariant&) = delete;
  ~RealVariant() { VariantClear(&value_); }
  VARIANT* get() { return &value_; }
  const VARIANT& ref() const { return value_; }

 private:
  VARIANT value_;
};

// An IDispatch reached through the seam; holds one reference.
class DispatchObject final : public ComObject {
 public:
  // Takes over the caller's reference.
  explicit DispatchObject(IDispatch* dispatch) : dispatch_(dispatch) {}
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;
  // Releases the one reference this wrapper owns: the one handed over by the constructor's caller.
  ~DispatchObject() override { dispatch_->Release(); }

  IDispatch* get() const { return dispatch_; }

  HResultOr<std::int32_t> get_id_of_name(std::u16string_view name) override;
  InvokeOutcome invoke(std::int32_t dispid, std::uint16_t flags,
                       const std::vector<Variant>& reversed_args) override;

 private:
  IDispatch* dispatch_;
};

// Gives a borrowed pointer with no AddRef; null when object is empty or holds a ComObject of
// another kind.
IDispatch* dispatch_of(const ComRef& object) {
  auto* wrapper = dynamic_cast<DispatchObject*>(object.get());
  return wrapper == nullptr ? nullptr : wrapper->get();
}

// Fills `target` (empty on entry) from a portable value. Fails for what has no real form here:
// arrays, the kinds that carry no payload, and objects that are not IDispatch wrappers.
HResult to_real(const Variant& source, VARIANT& target) {
  // The by-reference mark is dropped, so a by-reference portable value is passed to the real
  // VARIANT by value.
  const std::uint16_t vt = source.vt & ~kVtByRef;
  if ((vt & kVtArray) != 0) return kDispETypeMismatch;
  switch (vt) {
    case kVtEmpty:
    case kVtNull:
      break;
    case kVtI1:
      target.cVal = static_cast<CHAR>(source.i);
      break;
    case kVtI2:
      target.iVal = static_cast<SHORT>(source.i);
      break;
    case kVtI4:
      target.lVal = static_cast<LONG>(source.i);
      break;
    case kVtInt:
      target.intVal = static_cast<INT>(source.i);
      break;
    case kVtI8:
      target.llVal = source.i;
      break;
    case kVtUi1:
      target.bVal = static_cast<BYTE>(source.u);
      break;
    case kVtUi2:
      target.uiVal = static_cast<USHORT>(source.u);
      break;
    case kVtUi4:
      target.ulVal = static_cast<ULONG>(source.u);
      break;
    case kVtUint:
      target.uintVal = static_cast<UINT>(source.u);
      break;
    case kVtUi8:
      target.ullVal = source.u;
      break;
    case kVtR4:
      target.fltVal = static_cast<FLOAT>(source.r);
      break;
    case kVtR8:
      target.dblVal = source.r;
      break;
    case kVtDate:
      target.date = source.r;
      break;
    case kVtCy:
      target.cyVal.int64 = source.i;
      break;
    case kVtError:
      target.scode = static_cast<SCODE>(source.i);
      break;
    case kVtBool:
      target.boolVal = source.b ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case kVtDecimal: {
      DECIMAL dec{};
      // A nonzero i or u means the fields were packed by from_real: Hi32 in bits 0-31 of i, scale
      // in 32-39, sign in 40-47, Lo64 in u. Otherwise the decimal is built from the double r. For
      // example, 1.5 as scale 1 and Lo64 15 arrives as i = 1 << 32, u = 15.
      if (source.i != 0 || source.u != 0) {
        const auto packed = static_cast<std::uint64_t>(source.i);
        dec.Lo64 = source.u;
        dec.Hi32 = static_cast<ULONG>(packed & 0xffffffffu);
        dec.scale = static_cast<BYTE>((packed >> 32) & 0xffu);
        dec.sign = static_cast<BYTE>((packed >> 40) & 0xffu);
      } else if (const HRESULT hr = VarDecFromR8(source.r, &dec); FAILED(hr)) {
        return code_of(hr);
      }
      target.decVal = dec;  // overwrites vt; set again below
      break;
    }
    case kVtBstr:
      // A null BSTR is kept distinct from an empty one. Allocating by length copies embedded null
      // units, and the string is freed when the VARIANT is cleared.
      if (!source.null_bstr) {
        target.bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(source.s.data()),
                                           static_cast<UINT>(source.s.size()));
        if (target.bstrVal == nullptr) return code_of(E_OUTOFMEMORY);
      } else {
        target.bstrVal = nullptr;
      }
      break;
    case kVtDispatch:
    case kVtUnknown: {
      IDispatch* dispatch = nullptr;
      // An empty object gives a null pointer. A present one gets its own AddRef, released when the
      // VARIANT is cleared, so the wrapper's reference stays untouched.
      if (source.object) {
        dispatch = dispatch_of(source.object);
        if (dispatch == nullptr) return kDispETypeMismatch;
        dispatch->AddRef();
      }
      if (vt == kVtDispatch) {
        target.pdispVal = dispatch;
      } else {
        target.punkVal = dispatch;
      }
      break;
    }
    default:
      return kDispEBadVarType;  // a type that carries no payload here, or no type at all
  }
  // vt is written only after every failure return has passed, so on failure the target is still
  // VT_EMPTY and clearing it frees nothing.
  target.vt = vt;
  return kSOk;
}

// Declared ahead because from_real and from_real_by_ref call each other; the copy handed back has
// no by-reference mark, so the recursion stops there.
Variant from_real(const VARIANT& source);

// The value a by-reference VARIANT points at, marked as by-reference.
Variant from_real_by_ref(const VARIANT& source) {
  RealVariant plain;
  Variant value;
  // plain owns the copied target value. When the copy fails, only the type with its by-reference
  // mark comes back, with no payload.
  if (FAILED(VariantCopyInd(plain.get(), const_cast<VARIANT*>(&source)))) {
    value.vt = source.vt;
    return value;
  }
  value = from_real(plain.ref());
  value.vt |= kVtByRef;
  return value;
}

Variant from_real(const VARIANT& source) {
  if ((source.vt & VT_BYREF) != 0) return from_real_by_ref(source);
  Variant value;
  value.vt = source.vt;
  // Arrays keep only their type; no elements are converted.
  if ((source.vt & VT_ARRAY) != 0) return value;
  switch (source.vt) {
    case VT_I1:
      value.i = source.cVal;
      break;
    case VT_I2:
      value.i = source.iVal;
      break;
    case VT_I4:
      value.i = source.lVal;
      break;
    case VT_INT:
      value.i = source.intVal;
      break;
    case VT_I8:
      value.i = source.llVal;
      break;
    case VT_UI1:
      value.u = source.bVal;
      break;
    case VT_UI2:
      value.u = source.uiVal;
      break;
    case VT_UI4:
      value.u = source.ulVal;
      break;
    case VT_UINT:
      value.u = source.uintVal;
      break;
    case VT_UI8:
      value.u = source.ullVal;
      break;
    case VT_R4:
      value.r = source.fltVal;
      break;
    case VT_R8:
      value.r = source.dblVal;
      break;
    case VT_DATE:
      value.r = source.date;
      break;
    case VT_CY:
      value.i = source.cyVal.int64;
      break;
    case VT_ERROR:
      value.i = source.scode;
      break;
    case VT_BOOL:
      value.b = source.boolVal != 0;
      break;
    // Keeps both an approximate double in r (left 0 if VarR8FromDec fails) and the exact fields
    // packed into u and i, which to_real prefers whenever either is nonzero.
    case VT_DECIMAL: {
      DECIMAL dec = source.decVal;
      double number = 0;
      if (SUCCEEDED(VarR8FromDec(&dec, &number))) value.r = number;
      value.u = dec.Lo64;
      value.i = static_cast<std::int64_t>(std::uint64_t{dec.Hi32} | std::uint64_t{dec.scale} << 32 |
                                          std::uint64_t{dec.sign} << 40);
      break;
    }
    case VT_BSTR:
      // null_bstr is recorded separately from s so that to_real can rebuild a null BSTR rather
      // than an empty one.
      value.null_bstr = source.bstrVal == nullptr;
      value.s = bstr_text(source.bstrVal);
      break;
    case VT_DISPATCH:
      // wrap_dispatch takes its own reference, since the VARIANT's reference is released when that
      // VARIANT is cleared.
      value.object = wrap_dispatch(source.pdispVal);
      break;
    case VT_UNKNOWN:
      // Only an object that answers IDispatch becomes an object; otherwise object stays empty
      // while vt still says VT_UNKNOWN. The reference QueryInterface added is handed to the
      // wrapper, with no further AddRef.
      if (source.punkVal != nullptr) {
        IDispatch* dispatch = nullptr;
        if (SUCCEEDED(source.punkVal->QueryInterface(IID_IDispatch,
                                                     reinterpret_cast<void**>(&dispatch))) &&
            dispatch != nullptr) {
          value.object = std::make_shared<DispatchObject>(dispatch);
        }
      }
      break;
    // Kinds without a payload here, such as empty and null, keep only their type.
    default:
      break;
  }
  return value;
}

HResultOr<std::int32_t> DispatchObject::get_id_of_name(std::u16string_view name) {
  std::wstring wide = as_wide(name);
  // GetIDsOfNames takes writable name pointers; wide must outlive the call. The id is meaningful
  // only when the code shows success.
  LPOLESTR names[1] = {wide.data()};
  DISPID id = 0;
  const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  return {code_of(hr), static_cast<std::int32_t>(id)};
}

// reversed_args must already be in DISPPARAMS order, last argument first, because each is copied
// to the same index of rgvarg.
InvokeOutcome DispatchObject::invoke(std::int32_t dispid, std::uint16_t flags,
                                     const std::vector<Variant>& reversed_args) {
  InvokeOutcome outcome;
  std::vector<VARIANT> args(reversed_args.size());
  // Every slot is initialised before any conversion, so clear_args can clear all of them after a
  // partial failure, including unfilled ones.
  for (VARIANT& arg : args) VariantInit(&arg);
  const auto clear_args = [&args] {
    for (VARIANT& arg : args) VariantClear(&arg);
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (const HResult hr = to_real(reversed_args[i], args[i]); failed(hr)) {
      clear_args();
      outcome.hr = hr;
      return outcome;
    }
  }

  // A property put must name its value argument DISPID_PROPERTYPUT. put_id lives on the stack
  // through Invoke, and it is added only when flags equals kDispatchPropertyPut exactly.
  DISPID put_id = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = args.empty() ? nullptr : args.data();
  params.cArgs = static_cast<UINT>(args.size());
  if (flags == kDispatchPropertyPut) {
    params.rgdispidNamedArgs = &put_id;
    params.cNamedArgs = 1;
  }
  RealVariant result;
  EXCEPINFO excep{};
  const HRESULT hr = dispatch_->Invoke(static_cast<DISPID>(dispid), IID_NULL, LOCALE_USER_DEFAULT,
                                       flags, &params, result.get(), &excep, nullptr);
  outcome.hr = code_of(hr);
  if (FAILED(hr)) {
    // A server may defer filling the record; this callback completes it before the description and
    // scode are read.
    if (excep.pfnDeferredFillIn != nullptr) excep.pfnDeferredFillIn(&excep);
    outcome.excep.description = bstr_text(excep.bstrDescription);
    outcome.excep.scode = static_cast<std::int32_t>(excep.scode);
  } else {
    outcome.result = from_real(result.ref());
  }
  // The exception record's texts belong to the caller of Invoke.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  // Releases the BSTRs and interface references that to_real made for the arguments.
  clear_args();
  return outcome;
}

// Converts through a real VARIANT; `convert` gets the VARIANT and gives the result.
template <typename T, typename Convert>
HResultOr<T> with_real(const Variant& value, Convert convert) {
  RealVariant real;
  // A failed conversion returns its code with a default T, and convert is not called.
  if (const HResult hr = to_real(value, *real.get()); failed(hr)) return {hr, T{}};
  return convert(real.ref());
}

// Wine, under which the Windows build's tests run, exports the property-system conversions as
// stubs that abort the process when called. There the OLE Automation coercion stands in.
bool has_property_system() {
  // Worked out once per process; a missing ntdll handle counts as a real Windows system.
  static const bool available = [] {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
  }();
  return available;
}

// VariantChangeType of `real` to `vt`; `read` takes the result from the converted VARIANT.
template <typename T, typename Read>
HResultOr<T> coerce(const VARIANT& real, VARTYPE vt, Read read) {
  RealVariant converted;
  // converted owns the result until this function returns, so read must copy anything it keeps;
  // bstr_text does, before VariantClear frees the BSTR.
  const HRESULT hr = VariantChangeType(converted.get(), const_cast<VARIANT*>(&real), 0, vt);
  if (FAILED(hr)) return {code_of(hr), T{}};
  return {kSOk, read(converted.ref())};
}

}  // namespace

ComRef wrap_dispatch(IDispatch* dispatch) {
  if (dispatch == nullptr) return nullptr;
  // The caller keeps its own reference; the wrapper releases only this one.
  dispatch->AddRef();
  return std::make_shared<DispatchObject>(dispatch);
}

std::optional<ErrorInfo> take_error_info() {
  IErrorInfo* info = nullptr;
  // GetErrorInfo hands over the thread's error object and clears it, so a second call finds
  // nothing; only S_OK counts, because S_FALSE means there was none.
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return std::nullopt;
  ErrorInfo result;
  RestrictedErrorInfo* restricted = nullptr;
  // The restricted interface is optional: its reference is released below, and all three strings
  // are freed whether or not the details were read. The capability SID is read only to be freed.
  if (SUCCEEDED(
          info->QueryInterface(kIidRestrictedErrorInfo, reinterpret_cast<void**>(&restricted))) &&
      restricted != nullptr) {
    result.restricted = true;
    BSTR description = nullptr;
    BSTR restricted_description = nullptr;
    BSTR capability_sid = nullptr;
    HRESULT error = S_OK;
    if (SUCCEEDED(restricted->GetErrorDetails(&description, &error, &restricted_description,
                                              &capability_sid))) {
      result.details_description = bstr_text(description);
      result.restricted_description = bstr_text(restricted_description);
    }
    SysFreeString(description);
    SysFreeString(restricted_description);
    SysFreeString(capability_sid);
    restricted->Release();
  }
  BSTR description = nullptr;
  if (SUCCEEDED(info->GetDescription(&description))) result.description = bstr_text(description);
  SysFreeString(description);
  info->Release();
  return result;
}

void set_error_info(std::optional<ErrorInfo> info) {
  // No info clears the thread's error object; otherwise a new one carrying only the description
  // replaces it.
  if (!info) {
    SetErrorInfo(0, nullptr);
    return;
  }
  ICreateErrorInfo* create = nullptr;
  // Failing to create an error object leaves the thread's current one as it was.
  if (FAILED(CreateErrorInfo(&create)) || create == nullptr) return;
  std::wstring description = as_wide(info->description);
  create->SetDescription(description.data());
  IErrorInfo* error = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&error))) &&
      error != nullptr) {
    SetErrorInfo(0, error);
    error->Release();
  }
  create->Release();
}

// The raw result is passed through: S_FALSE when this thread is already in an apartment of this
// kind, a failure when it is in the other kind.
HResult com_initialize_sta() { return code_of(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

HResultOr<ComRef> create_instance(std::u16string_view prog_id) {
  // In-process classes from the class store win over the registry; only then is the ProgID looked
  // up and an out-of-process server started.
  if (auto created = create_registered_instance(prog_id)) return std::move(*created);
  const std::wstring name = as_wide(prog_id);
  CLSID clsid{};
  if (const HRESULT hr = CLSIDFromProgID(name.c_str(), &clsid); FAILED(hr)) {
    return {code_of(hr), nullptr};
  }
  IDispatch* dispatch = nullptr;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                      reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr)) return {code_of(hr), nullptr};
  // A success that still gives no pointer returns the success code with a null reference.
  if (dispatch == nullptr) return {code_of(hr), nullptr};
  return {code_of(hr), std::make_shared<DispatchObject>(dispatch)};
}

HResult find_class(std::u16string_view prog_id) {
  // Checks the same two places in the same order as create_instance, without creating anything.
  if (has_registered_class(prog_id)) return kSOk;
  const std::wstring name = as_wide(prog_id);
  CLSID clsid{};
  return code_of(CLSIDFromProgID(name.c_str(), &clsid));
}

HResultOr<Variant> variant_copy(const Variant& value) {
  // Objects that are not IDispatch wrappers (the in-process ones) are shared as they are.
  if (value.object && dispatch_of(value.object) == nullptr) return {kSOk, value};
  if ((value.vt & kVtArray) != 0) return {kSOk, value};
  // A null BSTR stays null: the application reads it as "".
  if (value.vt == kVtBstr && value.null_bstr) return {kSOk, value};
  RealVariant source;
  if (const HResult hr = to_real(value, *source.get()); failed(hr)) return {hr, Variant{}};
  RealVariant copy;
  // VariantCopy gives a new BSTR and a new interface reference, so the copy shares no owned
  // payload with the original.
  if (const HRESULT hr = VariantCopy(copy.get(), source.get()); FAILED(hr)) {
    return {code_of(hr), Variant{}};
  }
  Variant result = from_real(copy.ref());
  // Restores the by-reference mark that to_real dropped and from_real could not see.
  result.vt = value.vt;  // keeps the by-reference mark of the original
  return {kSOk, std::move(result)};
}

std::u16string system_message(HResult hr) {
  DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD id = hr;
  HMODULE module = nullptr;
  // This bit marks an HRESULT built from an NT status. Clearing it gives the status value, whose
  // text is looked up in ntdll.dll.
  if ((hr & 0x10000000u) != 0) {
    // An NT status code: its text lives in ntdll.dll's message table.
    id = hr & ~0x10000000u;
    flags |= FORMAT_MESSAGE_FROM_HMODULE;
    module = LoadLibraryExA("ntdll.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  }
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(flags, module, id, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) text = as_u16(std::wstring_view(buffer, length));
  if (buffer != nullptr) LocalFree(buffer);
  if (module != nullptr) FreeLibrary(module);
  // Trims trailing spaces and tab through carriage return, which includes the line break system
  // messages end with.
  while (!text.empty() && (text.back() == u' ' || (text.back() >= u'\t' && text.back() <= u'\r'))) {
    text.pop_back();
  }
  return text;
}

HResultOr<std::u16string> variant_to_text(const Variant& value) {
  return with_real<std::u16string>(value, [](const VARIANT& real) -> HResultOr<std::u16string> {
    // Under Wine the value is coerced with VariantChangeType. Otherwise it goes VARIANT to
    // PROPVARIANT to BSTR, with the PROPVARIANT cleared before the result is checked and the BSTR
    // freed after its text is copied.
    if (!has_property_system()) {
      return coerce<std::u16string>(real, VT_BSTR,
                                    [](const VARIANT& v) { return bstr_text(v.bstrVal); });
    }
    PROPVARIANT property;
    PropVariantInit(&property);
    if (const HRESULT hr = VariantToPropVariant(&real, &property); FAILED(hr)) {
      return {code_of(hr), {}};
    }
    BSTR text = nullptr;
    const HRESULT hr = PropVariantToBSTR(property, &text);
    PropVariantClear(&property);
    if (FAILED(hr)) return {code_of(hr), {}};
    std::u16string result = bstr_text(text);
    SysFreeString(text);
    return {kSOk, std::move(result)};
  });
}

HResultOr<std::int32_t> variant_to_i32(const Variant& value) {
  return with_real<std::int32_t>(value, [](const VARIANT& real) -> HResultOr<std::int32_t> {
    if (!has_property_system()) {
      return coerce<std::int32_t>(real, VT_I4,
                                  [](const VARIANT& v) { return std::int32_t{v.lVal}; });
    }
    LONG number = 0;
    const HRESULT hr = VariantToInt32(real, &number);
    // The number is returned with the code even on failure, so callers must check the code before
    // using it.
    return {code_of(hr), static_cast<std::int32_t>(number)};
  });
}

HResultOr<bool> variant_to_bool(const Variant& value) {
  return with_real<bool>(value, [](const VARIANT& real) -> HResultOr<bool> {
    if (!has_property_system()) {
      // Any nonzero VARIANT_BOOL is read as true.
      return coerce<bool>(real, VT_BOOL, [](const VARIANT& v) { return v.boolVal != 0; });
    }
    BOOL flag = FALSE;
    const HRESULT hr = VariantToBoolean(real, &flag);
    return {code_of(hr), flag != FALSE};
  });
}

HResultOr<double> variant_to_double(const Variant& value) {
  return with_real<double>(value, [](const VARIANT& real) -> HResultOr<double> {
    if (!has_property_system()) {
      return coerce<double>(real, VT_R8, [](const VARIANT& v) { return v.dblVal; });
    }
    DOUBLE number = 0;
    const HRESULT hr = VariantToDouble(real, &number);
    return {code_of(hr), number};
  });
}

}  // namespace tallyra::platform
