// The COM automation seam: a portable VARIANT, an object shaped like IDispatch, apartment start,
// creation by ProgID, the thread's error object, system message texts and the property-system
// conversions. Windows wraps the real calls; elsewhere an in-process class registry stands in for
// the COM class store, so the bridge above this seam is one code for both. The in-process registry
// is consulted first on Windows as well, so that the bridge's tests run there against the same
// test objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra::platform {

using HResult = std::uint32_t;  // the 32 bits of an HRESULT; failure when the top bit is set

inline constexpr HResult kSOk = 0;
inline constexpr HResult kEFail = 0x80004005;
inline constexpr HResult kDispEException = 0x80020009;  // DISP_E_EXCEPTION
inline constexpr HResult kDispEUnknownName = 0x80020006;
inline constexpr HResult kDispETypeMismatch = 0x80020005;
inline constexpr HResult kDispEOverflow = 0x8002000A;    // DISP_E_OVERFLOW
inline constexpr HResult kDispEBadVarType = 0x80020008;  // DISP_E_BADVARTYPE
inline constexpr HResult kCoEClassString = 0x800401F3;   // ProgID not registered
inline constexpr HResult kRpcEWrongThread = 0x8001010E;

inline constexpr bool failed(HResult hr) { return (hr & 0x80000000u) != 0; }

// A value or the HRESULT of its failure.
template <typename T>
struct HResultOr {
  HResult hr = kSOk;
  T value{};
  bool ok() const { return !failed(hr); }
};

// VARTYPE codes used by the bridge (the VARENUM values).
enum VarType : std::uint16_t {
  kVtEmpty = 0,
  kVtNull = 1,
  kVtI2 = 2,
  kVtI4 = 3,
  kVtR4 = 4,
  kVtR8 = 5,
  kVtCy = 6,
  kVtDate = 7,
  kVtBstr = 8,
  kVtDispatch = 9,
  kVtError = 10,
  kVtBool = 11,
  kVtVariant = 12,
  kVtUnknown = 13,
  kVtDecimal = 14,
  kVtI1 = 16,
  kVtUi1 = 17,
  kVtUi2 = 18,
  kVtUi4 = 19,
  kVtI8 = 20,
  kVtUi8 = 21,
  kVtInt = 22,
  kVtUint = 23,
};
inline constexpr std::uint16_t kVtArray = 0x2000;
inline constexpr std::uint16_t kVtByRef = 0x4000;

class ComObject;
using ComRef =
    std::shared_ptr<ComObject>;  // one counted reference, released when the last owner drops

// A portable VARIANT. Only the member that `vt` names is meaningful:
// - integers (I1..UINT, ERROR as its SCODE, CY as its raw 64-bit count of 1/10000): `i` / `u`;
// - R4, R8, DATE (an OLE day number), DECIMAL (its value as a double): `r`; BOOL: `b`;
//   a DECIMAL read from a real VARIANT (Windows) also keeps its exact 96-bit value: the low 64
//   bits in `u`, the high 32 bits | scale << 32 | sign byte << 40 in `i`; with both 0 the value is
//   rebuilt from `r`;
// - BSTR: `s` in UTF-16 code units (may hold lone surrogates or bytes packed two to a unit);
//   `null_bstr` marks a null BSTR, which the application sees as "";
// - DISPATCH / UNKNOWN: `object` (may be null);
// - any type with kVtArray: no payload (the bridge only needs to know it is an array);
// - a type with kVtByRef: the payload of the value referred to, as for the type without the flag.
struct Variant {
  std::uint16_t vt = kVtEmpty;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double r = 0;
  bool b = false;
  std::u16string s;
  bool null_bstr = false;
  ComRef object;

  static Variant empty() { return Variant{}; }
  static Variant null();
  static Variant i4(std::int32_t v);
  static Variant i8(std::int64_t v);
  static Variant r8(double v);
  static Variant boolean(bool v);
  static Variant date(double ole_day);
  static Variant bstr(std::u16string text);  // an empty text gives a null BSTR
  static Variant bstr_utf8(std::string_view text);
  static Variant dispatch(ComRef object);

  // Back to VT_EMPTY with every member cleared, the text's buffer kept for the next value.
  void clear_keeping_buffer() {
    vt = kVtEmpty;
    i = 0;
    u = 0;
    r = 0;
    b = false;
    s.clear();
    null_bstr = false;
    object.reset();
  }
};

// What the application raised through EXCEPINFO.
struct ExcepInfo {
  std::u16string description;  // bstrDescription; empty when there is none
  std::int32_t scode = 0;
};

struct InvokeOutcome {
  HResult hr = kSOk;
  Variant result;   // VT_EMPTY when the member returns nothing
  ExcepInfo excep;  // filled when hr is DISP_E_EXCEPTION
};

inline constexpr std::int32_t kDispidPropertyPut = -3;
inline constexpr std::uint16_t kDispatchMethodOrGet = 3;  // DISPATCH_METHOD | DISPATCH_PROPERTYGET
inline constexpr std::uint16_t kDispatchPropertyPut = 4;

// An object reached by late binding, shaped like IDispatch.
class ComObject {
 public:
  virtual ~ComObject() = default;
  // GetIDsOfNames for one name (IID_NULL, LOCALE_USER_DEFAULT).
  virtual HResultOr<std::int32_t> get_id_of_name(std::u16string_view name) = 0;
  // Invoke: `args` in COM's reversed order (the first element is the last argument); for flags 4
  // the one named argument DISPID_PROPERTYPUT is passed.
  virtual InvokeOutcome invoke(std::int32_t dispid, std::uint16_t flags,
                               const std::vector<Variant>& reversed_args) = 0;
  // `invoke` with its outcome written over `out`. A caller that reads one member again and again
  // (a field's Value row after row) keeps one outcome, so that an object that can fill it in place
  // reuses its text's buffer instead of making and freeing one per call.
  virtual void invoke_into(std::int32_t dispid, std::uint16_t flags,
                           const std::vector<Variant>& reversed_args, InvokeOutcome& out) {
    out = invoke(dispid, flags, reversed_args);
  }
};

// The thread's error object (GetErrorInfo), taken off the thread when read.
struct ErrorInfo {
  bool restricted = false;                // offers IRestrictedErrorInfo
  std::u16string restricted_description;  // its GetErrorDetails restricted description
  std::u16string details_description;     // its GetErrorDetails description
  std::u16string description;             // IErrorInfo::GetDescription
};
std::optional<ErrorInfo> take_error_info();
// Leaves an error object on the calling thread (SetErrorInfo); the stand-in application uses it.
void set_error_info(std::optional<ErrorInfo> info);

// CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); the result is returned, not acted on.
HResult com_initialize_sta();

// CLSIDFromProgID, then CoCreateInstance(CLSCTX_LOCAL_SERVER, IID_IDispatch). `value` may be null
// with a success code (a server that created nothing).
HResultOr<ComRef> create_instance(std::u16string_view prog_id);

// CLSIDFromProgID alone: kSOk when the ProgID is registered (in this process's class store, or on
// Windows in the system's), else the failure code. Asks the registration only and starts nothing.
HResult find_class(std::u16string_view prog_id);

// VariantCopy of one argument. A type that no VARIANT can carry (15, or a type above 23 other than
// with kVtArray) fails with DISP_E_BADVARTYPE.
HResultOr<Variant> variant_copy(const Variant& value);

// The system's message for a code (FormatMessageW; NT status codes from ntdll.dll), trailing white
// space removed; "" when the system has none.
std::u16string system_message(HResult hr);

// The property-system conversions: VariantToPropVariant + PropVariantToBSTR, VariantToInt32,
// VariantToBoolean, VariantToDouble. Windows converts as the system does (numbers and dates in the
// user's locale). Elsewhere the rules are fixed and locale-free:
// - text: integers in decimal; R8 and DECIMAL with 15 significant digits, R4 with 7 ("12.5",
//   "0.3", "1E+20"); CY exactly ("12.5"); BOOL "True" / "False"; DATE as "YYYY-MM-DD" or
//   "YYYY-MM-DD hh:mm:ss" (DISP_E_OVERFLOW outside the years 0 to 9999); EMPTY and NULL "";
// - numbers from text: blanks around, an optional sign, digits with an optional '.' and fraction,
//   an optional exponent; anything else is DISP_E_TYPEMISMATCH, a value beyond the range of the
//   target DISP_E_OVERFLOW (0x8002000A);
// - to int: halves to even (12.5 -> 12, 13.5 -> 14); BOOL true is -1 (as for double); EMPTY 0;
// - to bool: numbers true when not 0; text "true" / "false" in any case, or a number;
// - ERROR, DISPATCH, UNKNOWN, arrays, and NULL to a number or bool, convert to nothing
//   (DISP_E_TYPEMISMATCH).
HResultOr<std::u16string> variant_to_text(const Variant& value);
HResultOr<std::int32_t> variant_to_i32(const Variant& value);
HResultOr<bool> variant_to_bool(const Variant& value);
HResultOr<double> variant_to_double(const Variant& value);

// The in-process class store: the stand-in application registers its class here, and tests their
// objects. `create_instance` looks here first; on Windows a ProgID not registered here goes on to
// the system's class store. A factory may give a null object with a success code.
using ClassFactory = std::function<HResultOr<ComRef>()>;
void register_com_class(std::u16string prog_id, ClassFactory factory);
void unregister_com_class(std::u16string_view prog_id);

}  // namespace tallyra::platform
