/*
 * Holds the fixed variable names the validator treats as defined before the first line. It hands
 * them out as a span over a namespace-scope array, which stays valid for the whole run.
 */
#include "script/validation/predefined_names.h"

#include <array>

namespace corvane {
namespace {

// Names are written in upper case, but Run passes each one to TKnownVariables::Define, so a script
// may spell them in any case.
constexpr std::array<std::string_view, 48> kPredefinedNames = {
    "NOBRAND",     "TIME",           "DATE",         "NEWINSTANCE",  "SELECTED",     "WINDOWHANDLE", "EXEDIR",
    "EXEFILE",     "UNINSTALLLINK",  "ABORT",        "SILENT",       "LOGGED",       "CMDLINE",      "SFXPATH",
    "SFXFILE",     "LASTERROR",      "PROGRESSMODE", "PROGRESSTEXT", "PROGRESS",     "LICENSE",      "USERNAME",
    "USERCOMPANY", "REBOOTCOMPUTER", "RUNAPP",       "WIZARD",       "VERSION",      "TARGETDIR",    "STARTMENU",
    "ADVERTISE",   "ALLUSERS",       "COMPLETE",     "MINIMUM",      "PERSONALIZED", "MODIFY",       "REPAIR",
    "REMOVE",      "DATADIR",        "PRODUCTCODE",  "REVISIONCODE", "ROOTDIR",      "MAINTENANCE",  "NEEDSUPGRADE",
    "TITLE",       "COMPANY",        "TEMPDIR",      "SUPPORTDIR",   "MSIFILE",      "LANGUAGE",
};

}  // namespace

std::span<const std::string_view> PredefinedVariableNames() { return kPredefinedNames; }

}  // namespace corvane
