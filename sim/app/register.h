// Puts the stand-in application in the class store of this process under the ProgID
// "Tallyr.BizApp", so that creating that class gives a new application object on the calling
// thread. With TALLYRA_SIM_NOT_INSTALLED set the class is taken out instead, and creating it fails
// as for an application that is not installed.
//
// A creation can be made to fail with the test switch TALLYRA_SIM_FAIL and the member name
// "Create" (for example "Create=0x80080005:once").
#pragma once

namespace tallyra::sim {

inline constexpr char16_t kStandinProgId[] = u"Tallyr.BizApp";

void register_standin_application();

}  // namespace tallyra::sim
