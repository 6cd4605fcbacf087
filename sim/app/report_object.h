// One of the application's built-in reports, as RptObjects.Find gives it: Params, CalculateReport
// and DataSets (Count, Items(i)). CalculateReport runs the report's SELECT over the company with
// the values its parameters hold; the result is DataSets.Items(0), whose RecordCount is its
// number of rows. Before the first calculation DataSets is empty and Items(0) raises the
// application's index error. A report with values it cannot use raises its own message.
//
// RptObjects (the collection) keeps one object per report for the life of the application
// object, so the parameters written in one run are still there in the next, and a second Find
// gives the same object. Find of a name that is not a report gives nothing.
#pragma once

#include <memory>

#include "platform/com.h"
#include "sim/app/session.h"

namespace tallyra::sim {

platform::ComRef new_rpt_objects(std::shared_ptr<Session> session);

}  // namespace tallyra::sim
