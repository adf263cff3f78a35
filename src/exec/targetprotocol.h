#pragma once

#include <QString>
#include <QStringList>

// The target program's command words, in one place. Each command is one line:
// the word, then its arguments separated by single blanks.
namespace TargetProtocol {

// The target's channel that takes these commands ("TARGET.remote").
inline constexpr char RemoteChannel[] = "remote";

inline constexpr char SetZentrel[] = "SetZentrel";
inline constexpr char SelectAtom[] = "SelectAtom";
inline constexpr char SelectEdge[] = "SelectEdge";
inline constexpr char SetCurrentEnergy[] = "SetCurrentEnergy"; // keV
inline constexpr char MoveSHolderTo[] = "MoveSHolderTo";
inline constexpr char SetXafsMode[] = "SetXafsMode";
inline constexpr char SelectXafsMeasMode[] = "SelectXafsMeasMode";
inline constexpr char SetXafsFileName[] = "SetXafsFileName";
inline constexpr char SetXafsMeasComment[] = "SetXafsMeasComment";
inline constexpr char SelectXafsMeasType[] = "SelectXafsMeasType";
inline constexpr char GetBlockNum[] = "GetBlockNum";
inline constexpr char SetBlockUnit[] = "SetBlockUnit";
inline constexpr char SetBlockNum[] = "SetBlockNum";
inline constexpr char SetBlock[] = "SetBlock";
inline constexpr char SetMeasTime[] = "SetMeasTime";
inline constexpr char SetMeasDarkTime[] = "SetMeasDarkTime";
inline constexpr char MeasDark[] = "MeasDark";
inline constexpr char SetMeasDarkMode[] = "SetMeasDarkMode";
inline constexpr char Start[] = "Start";
inline constexpr char Stop[] = "Stop";

// Arguments with a fixed value.
inline constexpr int ZentrelOn = 1;
inline constexpr int ZentrelOff = 0;
inline constexpr int QuickXafsMode = 1; // SetXafsMode for a quick scan
inline constexpr int StepXafsMode = 0; // SetXafsMode for any other scan type
inline constexpr int DarkTime = 10; // SetMeasDarkTime, s
inline constexpr int DarkModeOn = 1; // SetMeasDarkMode
inline constexpr int BlockReserved = 0; // fourth argument of SetBlock

// A double as the target reads it: the shortest text that reads back as the same
// value, and a whole number below 1e15 in magnitude as a plain integer (300000,
// not 3e+05), so that a reader of integers can take points and times.
QString number(double v);

// "word", or "word arg1 arg2 ...": the arguments joined by single blanks.
QString command(const char *word, const QStringList &args = {});

// What ends a run at the target: "Stop", then "SetZentrel 0".
QStringList stopCommands();

} // namespace TargetProtocol
