// A business object of the application, as BizObjects.Find gives it: New, Open, Edit, Save,
// Cancel, Close, Delete, FindKeyByRef(field, text), Params (Find("Code" | "DocKey") with a
// settable Value) and DataSets (Count, Items(i), Find(name)).
//
// Every member goes through the test switches like any other; qualified rules name the classes
// BizObjects, BizObject, Params, Param, DataSets, Dataset and Field ("BizObject.Save=0x80010108:
// after" fails a Save that was stored).
//
// Open loads the record that the parameters select; when there is none the sections stay empty
// (MainDataSet's RecordCount is 0) and no error is raised. Save raises the application's refusal
// and stores nothing then. Cancel drops unsaved changes; Close drops the record, saved or not.
#pragma once

#include <memory>

#include "platform/com.h"
#include "sim/app/biz_types.h"
#include "sim/app/session.h"

namespace tallyra::sim {

platform::ComRef new_biz_object(const BizType& type, std::shared_ptr<Session> session);

// The BizObjects collection: Find(code) gives a new business object of that type, or nothing
// for a code that is not one of the 49 (compared exactly, case included).
platform::ComRef new_biz_objects(std::shared_ptr<Session> session);

}  // namespace tallyra::sim
