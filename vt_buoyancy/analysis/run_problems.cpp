// Why a run is refused, and the temperature warning; see run_problems.h.
#include "run_problems.h"

#include <QCoreApplication>

#include <algorithm>

#include "vt_settings.h"

RunProblem no_files_problem()
{
   return {QCoreApplication::translate("VT_Buoyancy", "No Files Found"), QCoreApplication::translate("VT_Buoyancy", "There were no files of the form *.auc\n"
                                    "found in the specified directory.")};
}

RunProblem run_description_problem(bool missing, const QString& detail)
{
   // `missing` chooses between the two titles and lead-ins, and `detail` is appended unchanged
   // after a line break.
   if (missing)
      return {QCoreApplication::translate("VT_Buoyancy", "Run Description Missing"),
              QCoreApplication::translate("VT_Buoyancy", "The run description of this run is missing or cannot be opened:\n") + detail};
   return {QCoreApplication::translate("VT_Buoyancy", "Run Description Malformed"),
           QCoreApplication::translate("VT_Buoyancy", "The run description of this run is not well-formed XML:\n") + detail};
}

RunProblem wrong_type_problem()
{
   return {QCoreApplication::translate("VT_Buoyancy", "Wrong Type of Data"), QCoreApplication::translate("VT_Buoyancy", "This analysis program requires data of type \"Buoyancy\".\n"
                                        "Please load a different dataset with the correct type.")};
}

RunProblem temperature_problem(const QVector<VT_DataIO::RawData>& data)
{
   // The largest spread of any triple decides; with no triples the spread stays 0.
   double spread = 0.0;
   for (const VT_DataIO::RawData& triple : data)
      spread = std::max(spread, triple.temperature_spread());
   const double tolerance = VT_Settings::tempTolerance();
   // A spread equal to the tolerance is accepted. The default RunProblem has an empty title, so
   // found() is false.
   if (spread <= tolerance)
      return {};
   // The tolerance is printed with one decimal, so 0.5 shows as "0.5".
   return {QCoreApplication::translate("VT_Buoyancy", "Temperature Problem"),
           QCoreApplication::translate("VT_Buoyancy", "The temperature in this run varied over the course\n"
              "of the run to a larger extent than allowed by the\n"
              "current threshold (")
                 + QString::number(tolerance, 'f', 1) + " " + QString::fromUtf8("\u00b0C")
                 + QCoreApplication::translate("VT_Buoyancy", ". The accuracy of experimental\n"
                      "results may be affected significantly.")};
}
