/*
 * Tests the COM seam: creating objects by ProgID through an in-process class registry, the
 * per-thread error object, building and copying Variants, system message texts, and converting
 * Variants to text, 32-bit integers, doubles and booleans. Off Windows the conversions are checked
 * against tables of expected results. On Windows a recording IDispatch is wrapped to check what
 * crosses the real dispatch seam: argument order, the named property-put argument, deferred
 * exception fill-in and reference counts. The registry test registers and then unregisters a
 * ProgID that nothing else uses, so later lookups of that name fail again.
 */
#include "platform/com.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/text.h"
#include "support/variants.h"

#ifdef _WIN32
#include "platform/windows/com_dispatch.h"
#endif

namespace tallyra::platform {
namespace {

// A ProgID that nothing registers, in the process or in the system.
constexpr char16_t kUnregistered[] = u"Tallyra.Test.NeverRegistered";

// Minimal ComObject whose name lookup always answers 1 and whose invoke returns an empty outcome;
// the tests only compare its pointer identity.
class Dummy : public ComObject {
 public:
  HResultOr<std::int32_t> get_id_of_name(std::u16string_view) override { return {kSOk, 1}; }
  InvokeOutcome invoke(std::int32_t, std::uint16_t, const std::vector<Variant>&) override {
    return {};
  }
};

// Expects create_instance to report kCoEClassString with a null value for ProgIDs that neither the
// in-process registry nor the system's class store knows.
TEST(ComTest, TheApplicationIsNotInstalledHere) {
  // Neither the in-process store nor (under wine) the system's class store knows the application.
  EXPECT_EQ(com_initialize_sta() & 0x80000000u, 0u);
  const HResultOr<ComRef> created = create_instance(u"Tallyr.BizApp");
  EXPECT_EQ(created.hr, kCoEClassString);
  EXPECT_EQ(created.value, nullptr);
  EXPECT_EQ(create_instance(kUnregistered).hr, kCoEClassString);
}

// Each register_com_class call under the same ProgID replaces the factory, and create_instance
// passes the current factory's code and object through unchanged.
TEST(ComTest, RegisteredClassesAreCreatedUntilUnregistered) {
  const auto object = std::make_shared<Dummy>();
  // The factory captures the shared pointer, so the created value must be that same object.
  register_com_class(kUnregistered, [object] { return HResultOr<ComRef>{kSOk, object}; });
  HResultOr<ComRef> created = create_instance(kUnregistered);
  EXPECT_EQ(created.hr, kSOk);
  EXPECT_EQ(created.value, object);

  // A factory may succeed without an object, or fail with its own code.
  register_com_class(kUnregistered, [] { return HResultOr<ComRef>{kSOk, nullptr}; });
  created = create_instance(kUnregistered);
  EXPECT_EQ(created.hr, kSOk);
  EXPECT_EQ(created.value, nullptr);
  // A factory's own failure code comes back as is, not mapped to kCoEClassString.
  register_com_class(kUnregistered, [] { return HResultOr<ComRef>{0x80080005, nullptr}; });
  EXPECT_EQ(create_instance(kUnregistered).hr, 0x80080005u);

  // After unregistering, the ProgID falls back to the same not-found result as a name never
  // registered.
  unregister_com_class(kUnregistered);
  EXPECT_EQ(create_instance(kUnregistered).hr, kCoEClassString);
}

// take_error_info consumes the thread's error object, so a second take after one set yields
// nothing.
TEST(ComTest, TheErrorObjectIsTakenOffTheThreadOnce) {
  com_initialize_sta();
  // Clears anything left on this thread by earlier work, so the first take is expected to be
  // empty.
  set_error_info(std::nullopt);
  EXPECT_FALSE(take_error_info().has_value());

  ErrorInfo info;
  info.description = u"The posting period is closed.";
  set_error_info(info);
  const std::optional<ErrorInfo> taken = take_error_info();
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->description, u"The posting period is closed.");
  // restricted stays false when only a description was set.
  EXPECT_FALSE(taken->restricted);
  EXPECT_FALSE(take_error_info().has_value());
}

TEST(ComTest, VariantConstructors) {
  EXPECT_EQ(Variant::null().vt, kVtNull);
  EXPECT_EQ(Variant::i4(-7).i, -7);
  EXPECT_EQ(Variant::i8(1LL << 40).vt, kVtI8);
  EXPECT_EQ(Variant::date(45000.5).vt, kVtDate);
  // An empty UTF-16 text is stored as a null BSTR, while non-empty UTF-8 input is converted to
  // UTF-16 and kept non-null.
  const Variant empty_text = Variant::bstr(u"");
  EXPECT_EQ(empty_text.vt, kVtBstr);
  EXPECT_TRUE(empty_text.null_bstr);  // the application sees a null BSTR as ""
  const Variant text = Variant::bstr_utf8("Grüße");
  EXPECT_FALSE(text.null_bstr);
  EXPECT_EQ(text.s, u"Grüße");
}

TEST(ComTest, VariantCopyKeepsTheValue) {
  // The texts cover ordinary UTF-8, an empty text held as a null BSTR, and a lone high surrogate
  // that is not valid UTF-16 on its own; each must keep its vt, text and null flag.
  const Variant texts[] = {Variant::bstr_utf8("Kedai Runcit Ah Seng"), Variant::bstr(u""),
                           Variant::bstr(std::u16string(1, char16_t{0xD800}))};
  for (const Variant& original : texts) {
    const HResultOr<Variant> copy = variant_copy(original);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(copy.value.vt, kVtBstr);
    EXPECT_EQ(copy.value.s, original.s);
    EXPECT_EQ(copy.value.null_bstr, original.null_bstr);
  }
  const HResultOr<Variant> number = variant_copy(Variant::i4(42));
  ASSERT_TRUE(number.ok());
  EXPECT_EQ(number.value.vt, kVtI4);
  EXPECT_EQ(number.value.i, 42);

  // An object that lives in this process is shared, not copied.
  const auto object = std::make_shared<Dummy>();
  // A dispatch object is expected to come back as the same pointer, not a new object.
  const HResultOr<Variant> shared = variant_copy(Variant::dispatch(object));
  ASSERT_TRUE(shared.ok());
  EXPECT_EQ(shared.value.object, object);
}

TEST(ComTest, VariantCopyRefusesTypesNoVariantCarries) {
  // Type tags the copy does not carry give kDispEBadVarType; the tag is streamed so a failing row
  // can be identified.
  for (const std::uint16_t vt : {std::uint16_t{15}, std::uint16_t{36}, std::uint16_t{0x0FFF}}) {
    Variant odd;
    odd.vt = vt;
    EXPECT_EQ(variant_copy(odd).hr, kDispEBadVarType) << vt;
  }
}

// Any message text that is found must have trailing blanks and line breaks trimmed.
TEST(ComTest, SystemMessagesHaveNoTrailingWhiteSpace) {
  // wine knows fewer texts than Windows; the first two it has.
  EXPECT_FALSE(system_message(0x80004005).empty());
  EXPECT_FALSE(system_message(0x80070057).empty());
  for (const HResult hr : {0x80004005u, 0x80070057u, 0x800401F3u, 0x80020009u, 0u}) {
    const std::u16string text = system_message(hr);
    // Some codes may have no text on a given system, so empty results are skipped rather than
    // failed.
    if (text.empty()) continue;
    EXPECT_NE(text.back(), u' ');
    EXPECT_NE(text.back(), u'\n');
    EXPECT_NE(text.back(), u'\r');
  }
  // A code the system has no message for yields an empty string, not an error.
  EXPECT_EQ(system_message(0x8123ABCD), u"");
}

#ifndef _WIN32

// Off Windows each listed code must give exactly this wording; the code is streamed in hex when a
// row fails.
TEST(ComTest, SystemMessagesUseTheSystemWording) {
  const struct {
    HResult hr;
    const char16_t* text;
  } cases[] = {
      {0x00000000, u"The operation completed successfully."},
      {0x80004005, u"Unspecified error"},
      {0x800401F3, u"Invalid class string"},
      {0x800401FD, u"Object is not connected to server"},
      {0x800706BA, u"The RPC server is unavailable."},
      {0x800706BE, u"The remote procedure call failed."},
      {0x80010105, u"The server threw an exception."},
      {0x80010108, u"The object invoked has disconnected from its clients."},
      {0x8001010E,
       u"The application called an interface that was marshalled for a different "
       u"thread."},
      {0x80020003, u"Member not found."},
      {0x80020005, u"Type mismatch."},
      {0x80020006, u"Unknown name."},
      {0x80020009, u"Exception occurred."},
      {0x8002000A, u"Out of present range."},
      {0x8002000B, u"Invalid index."},
      {0x80070057, u"The parameter is incorrect."},
  };
  for (const auto& c : cases) EXPECT_EQ(system_message(c.hr), c.text) << std::hex << c.hr;
}

using test_support::typed;
using test_support::with_i;
using test_support::with_r;
using test_support::with_u;

// Text conversion must not depend on the locale: booleans become True and False, reals use a dot
// and drop trailing zeros, exponents carry a sign and at least two digits (1e-5 gives 1E-05), and
// empty or null values give an empty string.
TEST(ComTest, TextOfValuesIsLocaleFree) {
  const struct {
    Variant value;
    std::u16string text;
  } cases[] = {
      {Variant{}, u""},
      {Variant::null(), u""},
      {Variant::bstr_utf8("as it is "), u"as it is "},
      {Variant::bstr(u""), u""},
      {Variant::boolean(true), u"True"},
      {Variant::boolean(false), u"False"},
      {with_i(kVtI4, -42), u"-42"},
      {with_i(kVtI8, -9007199254740993), u"-9007199254740993"},
      {with_u(kVtUi8, 18446744073709551615u), u"18446744073709551615"},
      {Variant::r8(12.5), u"12.5"},
      {Variant::r8(12.0), u"12"},
      {Variant::r8(0.1 + 0.2), u"0.3"},
      {Variant::r8(1e20), u"1E+20"},
      {Variant::r8(1e-5), u"1E-05"},
      {Variant::r8(-1234567.891), u"-1234567.891"},
      {with_r(kVtR4, static_cast<float>(0.1)), u"0.1"},
      {with_r(kVtDecimal, 123.45), u"123.45"},
      {with_i(kVtCy, 123450000), u"12345"},
      {with_i(kVtCy, 125000), u"12.5"},
      {with_i(kVtCy, -1), u"-0.0001"},
      {Variant::date(45000), u"2023-03-15"},
      {Variant::date(45000.5), u"2023-03-15 12:00:00"},
      {with_i(kVtI4 | kVtByRef, 7), u"7"},
  };
  for (const auto& c : cases) {
    const HResultOr<std::u16string> text = variant_to_text(c.value);
    EXPECT_TRUE(text.ok()) << utf16_to_utf8(c.text);
    EXPECT_EQ(text.value, c.text);
  }
  // A day serial too large for a calendar date overflows, while error codes, null dispatch objects
  // and arrays are type mismatches.
  EXPECT_EQ(variant_to_text(Variant::date(1e9)).hr, kDispEOverflow);
  EXPECT_EQ(variant_to_text(with_i(kVtError, 0x80004005)).hr, kDispETypeMismatch);
  EXPECT_EQ(variant_to_text(Variant::dispatch(nullptr)).hr, kDispETypeMismatch);
  EXPECT_EQ(variant_to_text(typed(kVtArray | kVtUi1)).hr, kDispETypeMismatch);
}

// Conversion rounds halves to even: 12.5 gives 12, 13.5 gives 14 and -12.5 gives -12; values
// outside the int32 range, including NaN and 2147483647.5, give kDispEOverflow.
TEST(ComTest, ToInt32RoundsHalvesToEvenAndReportsOverflow) {
  const struct {
    Variant value;
    HResult hr;
    std::int32_t result;
  } cases[] = {
      {Variant{}, kSOk, 0},
      {Variant::i4(-5), kSOk, -5},
      {with_i(kVtI8, 2147483647), kSOk, 2147483647},
      {with_i(kVtI8, 2147483648), kDispEOverflow, 0},
      {with_i(kVtI8, -2147483648LL), kSOk, -2147483647 - 1},
      {with_i(kVtI8, -2147483649LL), kDispEOverflow, 0},
      {with_u(kVtUi4, 4294967295u), kDispEOverflow, 0},
      {Variant::r8(12.5), kSOk, 12},
      {Variant::r8(13.5), kSOk, 14},
      {Variant::r8(-12.5), kSOk, -12},
      {Variant::r8(12.6), kSOk, 13},
      {Variant::r8(2147483647.4), kSOk, 2147483647},
      {Variant::r8(2147483647.5), kDispEOverflow, 0},
      {Variant::r8(std::numeric_limits<double>::quiet_NaN()), kDispEOverflow, 0},
      {with_i(kVtCy, 25000), kSOk, 2},
      {with_i(kVtCy, 35000), kSOk, 4},
      {with_i(kVtCy, -25001), kSOk, -3},
      {Variant::boolean(true), kSOk, -1},
      {Variant::bstr_utf8(" 42 "), kSOk, 42},
      {Variant::bstr_utf8("-7.5"), kSOk, -8},
      {Variant::bstr_utf8("1e3"), kSOk, 1000},
      {Variant::bstr_utf8("1e10"), kDispEOverflow, 0},
      {Variant::bstr_utf8("1,000"), kDispETypeMismatch, 0},
      {Variant::bstr_utf8(""), kDispETypeMismatch, 0},
      {Variant::bstr_utf8("0x10"), kDispETypeMismatch, 0},
      {Variant::null(), kDispETypeMismatch, 0},
      {typed(kVtArray | kVtI4), kDispETypeMismatch, 0},
  };
  for (const auto& c : cases) {
    const HResultOr<std::int32_t> number = variant_to_i32(c.value);
    // Streams vt, the real value and the text so a failing row can be identified.
    EXPECT_EQ(number.hr, c.hr) << c.value.vt << " " << c.value.r << " " << utf16_to_utf8(c.value.s);
    // Only the code is specified for failures, so the value is checked just on success.
    if (c.hr == kSOk) {
      EXPECT_EQ(number.value, c.result);
    }
  }
}

// Double conversion reads invariant number text: blanks are trimmed, a leading sign or dot and a
// trailing dot are allowed, and an exponent needs digits.
TEST(ComTest, ToDoubleReadsInvariantNumberText) {
  const struct {
    Variant value;
    HResult hr;
    double result;
  } cases[] = {
      {Variant{}, kSOk, 0},
      {Variant::i4(-3), kSOk, -3},
      {with_u(kVtUi8, 1u << 20), kSOk, 1048576},
      {with_r(kVtDecimal, 123.45), kSOk, 123.45},
      {with_i(kVtCy, 123456), kSOk, 12.3456},
      {Variant::boolean(true), kSOk, -1},
      {Variant::date(45000.5), kSOk, 45000.5},
      {Variant::bstr_utf8("\t12.30 "), kSOk, 12.3},
      {Variant::bstr_utf8("+.5"), kSOk, 0.5},
      {Variant::bstr_utf8("5."), kSOk, 5},
      {Variant::bstr_utf8("-1.5E-3"), kSOk, -0.0015},
      {Variant::bstr_utf8("1e-400"), kSOk, 0},
      {Variant::bstr_utf8("1e400"), kDispEOverflow, 0},
      {Variant::bstr_utf8("12,5"), kDispETypeMismatch, 0},
      {Variant::bstr_utf8("1 000"), kDispETypeMismatch, 0},
      {Variant::bstr_utf8("inf"), kDispETypeMismatch, 0},
      {Variant::bstr_utf8("."), kDispETypeMismatch, 0},
      {Variant::bstr_utf8("1e"), kDispETypeMismatch, 0},
      {with_i(kVtError, 0x80004005), kDispETypeMismatch, 0},
      {Variant::null(), kDispETypeMismatch, 0},
  };
  for (const auto& c : cases) {
    const HResultOr<double> number = variant_to_double(c.value);
    EXPECT_EQ(number.hr, c.hr) << c.value.vt << " " << utf16_to_utf8(c.value.s);
    if (c.hr == kSOk) {
      EXPECT_DOUBLE_EQ(number.value, c.result) << utf16_to_utf8(c.value.s);
    }
  }
}

// Any non-zero number is true, even 0.25 or the smallest currency unit; text may be True or False
// in any case and with blanks, or numeric text, while other words are refused.
TEST(ComTest, ToBoolTakesWordsAndNumbers) {
  const struct {
    Variant value;
    HResult hr;
    bool result;
  } cases[] = {
      {Variant{}, kSOk, false},
      {Variant::boolean(true), kSOk, true},
      {Variant::i4(1), kSOk, true},
      {Variant::i4(0), kSOk, false},
      {Variant::r8(0.25), kSOk, true},
      {with_i(kVtCy, 1), kSOk, true},
      {Variant::bstr_utf8(" TRUE "), kSOk, true},
      {Variant::bstr_utf8("False"), kSOk, false},
      {Variant::bstr_utf8("0"), kSOk, false},
      {Variant::bstr_utf8("-1"), kSOk, true},
      {Variant::bstr_utf8("yes"), kDispETypeMismatch, false},
      {Variant::null(), kDispETypeMismatch, false},
  };
  for (const auto& c : cases) {
    const HResultOr<bool> flag = variant_to_bool(c.value);
    EXPECT_EQ(flag.hr, c.hr) << c.value.vt << " " << utf16_to_utf8(c.value.s);
    if (c.hr == kSOk) {
      EXPECT_EQ(flag.value, c.result) << utf16_to_utf8(c.value.s);
    }
  }
}

#else

// A small in-process IDispatch that records how it was called. COM objects are never deleted
// through the interface, so its non-virtual destructor is as COM has it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecordingDispatch final : public IDispatch {
 public:
  // Starts at 1 for the owner; the tests read this count directly.
  ULONG refs = 1;
  WORD flags = 0;
  std::vector<std::wstring> texts;  // BSTR arguments in rgvarg order; "<null>" for a null BSTR
  std::vector<DISPID> named;
  // Set when Fail is invoked, which hands the caller a deferred fill-in.
  bool deferred_fill_in = false;
  // Returned by the Child member; it must be set before Child is invoked.
  RecordingDispatch* child = nullptr;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Release only counts down and never deletes, since the test objects live on the stack.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Only the first name is looked up: Join, Value, Fail and Child map to 1 to 4, anything else
  // gives DISP_E_UNKNOWNNAME.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID,
                                          DISPID* ids) override {
    const std::wstring name = names[0];
    if (name == L"Join")
      *ids = 1;
    else if (name == L"Value")
      *ids = 2;
    else if (name == L"Fail")
      *ids = 3;
    else if (name == L"Child")
      *ids = 4;
    else
      return DISP_E_UNKNOWNNAME;
    return S_OK;
  }
  // Reached through pfnDeferredFillIn; the description reaches the caller only if the wrapper
  // calls it after Invoke returns.
  static HRESULT STDMETHODCALLTYPE fill_in(EXCEPINFO* info) {
    info->bstrDescription = SysAllocString(L"Filled in later");
    info->scode = static_cast<SCODE>(0x80004005);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD call_flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excep, UINT*) override {
    // Flags and named DISPIDs are overwritten and texts cleared on each call, so the checks see
    // only the latest invoke.
    flags = call_flags;
    texts.clear();
    named.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
    // Only BSTR and I4 arguments are recorded, in rgvarg order, which holds the last argument
    // first.
    for (UINT i = 0; i < params->cArgs; ++i) {
      const VARIANT& arg = params->rgvarg[i];
      if (arg.vt == VT_BSTR) {
        texts.push_back(arg.bstrVal == nullptr ? L"<null>" : std::wstring(arg.bstrVal));
      } else if (arg.vt == VT_I4) {
        texts.push_back(std::to_wstring(arg.lVal));
      }
    }
    if (id == 1) {
      std::wstring joined;
      // Join walks texts backwards to rebuild the caller's order: rgvarg third, null, 1 gives
      // 1|<null>|third|.
      for (auto it = texts.rbegin(); it != texts.rend(); ++it) joined += *it + L"|";
      result->vt = VT_BSTR;
      result->bstrVal = SysAllocString(joined.c_str());
      return S_OK;
    }
    if (id == 2) return S_OK;
    // Fail fills only the source and a deferred fill-in, so the description must come from
    // fill_in.
    if (id == 3) {
      excep->bstrSource = SysAllocString(L"Recording");
      excep->pfnDeferredFillIn = &RecordingDispatch::fill_in;
      deferred_fill_in = true;
      return DISP_E_EXCEPTION;
    }
    // Child adds a reference for the result VARIANT, which the caller then owns.
    if (id == 4) {
      child->AddRef();
      result->vt = VT_DISPATCH;
      result->pdispVal = child;
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
};
#pragma GCC diagnostic pop

// Checks that wrapping takes a reference, that the seam's vector goes straight into rgvarg, that a
// property put carries DISPID_PROPERTYPUT as its named argument, that exceptions run the deferred
// fill-in, and that every reference is returned once the wrappers are gone.
TEST(ComTest, RealDispatchCallsGetReversedArgumentsAndTheNamedPut) {
  com_initialize_sta();
  RecordingDispatch dispatch;
  RecordingDispatch child;
  dispatch.child = &child;
  {
    const ComRef object = wrap_dispatch(&dispatch);
    // One reference from the owner and one taken by the wrapper.
    EXPECT_EQ(dispatch.refs, 2u);

    const HResultOr<std::int32_t> join = object->get_id_of_name(u"Join");
    ASSERT_TRUE(join.ok());
    // The seam receives arguments already reversed: the last argument first.
    const std::vector<Variant> reversed = {Variant::bstr_utf8("third"), Variant::bstr(u""),
                                           Variant::i4(1)};
    const InvokeOutcome joined = object->invoke(join.value, kDispatchMethodOrGet, reversed);
    ASSERT_EQ(joined.hr, kSOk);
    EXPECT_EQ(dispatch.flags, kDispatchMethodOrGet);
    EXPECT_TRUE(dispatch.named.empty());
    // The empty text reaches the object as a null BSTR.
    EXPECT_EQ(dispatch.texts, (std::vector<std::wstring>{L"third", L"<null>", L"1"}));
    EXPECT_EQ(joined.result.vt, kVtBstr);
    EXPECT_EQ(joined.result.s, u"1|<null>|third|");

    const HResultOr<std::int32_t> value = object->get_id_of_name(u"Value");
    // A property put is expected to send the value with the DISPID_PROPERTYPUT named argument.
    ASSERT_EQ(object->invoke(value.value, kDispatchPropertyPut, {Variant::bstr_utf8("RM 10")}).hr,
              kSOk);
    EXPECT_EQ(dispatch.flags, kDispatchPropertyPut);
    EXPECT_EQ(dispatch.named, (std::vector<DISPID>{DISPID_PROPERTYPUT}));

    EXPECT_EQ(object->get_id_of_name(u"Nope").hr, static_cast<HResult>(DISP_E_UNKNOWNNAME));

    const InvokeOutcome failed_call =
        object->invoke(object->get_id_of_name(u"Fail").value, kDispatchMethodOrGet, {});
    EXPECT_EQ(failed_call.hr, kDispEException);
    EXPECT_EQ(failed_call.excep.description, u"Filled in later");
    EXPECT_EQ(failed_call.excep.scode, static_cast<std::int32_t>(0x80004005));

    const InvokeOutcome child_call =
        object->invoke(object->get_id_of_name(u"Child").value, kDispatchMethodOrGet, {});
    ASSERT_EQ(child_call.hr, kSOk);
    EXPECT_EQ(child_call.result.vt, kVtDispatch);
    ASSERT_NE(child_call.result.object, nullptr);
    EXPECT_EQ(child.refs, 2u);  // the result VARIANT's reference went; the wrapper keeps one
  }
  // Leaving the block releases the wrappers' references, back to each object's starting count.
  EXPECT_EQ(dispatch.refs, 1u);
  EXPECT_EQ(child.refs, 1u);
}

// A few plain conversions checked on Windows, where they run through the platform's own VARIANT
// routines.
TEST(ComTest, WindowsConvertsThroughRealVariants) {
  com_initialize_sta();
  const HResultOr<std::int32_t> number = variant_to_i32(Variant::bstr_utf8("42"));
  EXPECT_TRUE(number.ok());
  EXPECT_EQ(number.value, 42);
  const HResultOr<double> real = variant_to_double(Variant::i4(-3));
  EXPECT_TRUE(real.ok());
  EXPECT_EQ(real.value, -3.0);
  const HResultOr<bool> flag = variant_to_bool(Variant::i4(1));
  EXPECT_TRUE(flag.ok());
  EXPECT_TRUE(flag.value);
  const HResultOr<std::u16string> text = variant_to_text(Variant::bstr_utf8("Grüße"));
  EXPECT_TRUE(text.ok());
  EXPECT_EQ(text.value, u"Grüße");
  const HResultOr<std::u16string> digits = variant_to_text(Variant::i4(-42));
  EXPECT_TRUE(digits.ok());
  EXPECT_EQ(digits.value, u"-42");
  // Arrays carry no payload across the seam and convert to nothing.
  Variant array;
  array.vt = kVtArray | kVtUi1;
  // Only failure is required here, not a particular code.
  EXPECT_TRUE(failed(variant_to_double(array).hr));
}

#endif

}  // namespace
}  // namespace tallyra::platform
