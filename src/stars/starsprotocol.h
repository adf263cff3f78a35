#pragma once

// The Stars wire vocabulary used by the client, in one place.
namespace StarsProtocol {

// The server's own node.
inline constexpr char SystemNode[] = "System";
// Prefix of the server's acceptance after the node name ("System>NODE Ok:").
inline constexpr char OkWord[] = "Ok:";
// Prefix of a refusal or failure in an answer ("Er: ..."), from the server or a node.
inline constexpr char ErrWord[] = "Er:";

inline constexpr char AnsMark = '@';
inline constexpr char EventMark = '_';
inline constexpr char HeaderSep = '>';
inline constexpr char ChannelSep = '.';

// Requests answered by the client itself.
inline constexpr char Hello[] = "Hello";
inline constexpr char Help[] = "Help";
inline constexpr char IsBusy[] = "IsBusy";

// Events of the server about a watched node.
inline constexpr char Connected[] = "Connected";
inline constexpr char Disconnected[] = "Disconnected";

// Events of the target.
inline constexpr char EvChangerMoving[] = "EvChangerMoving";
inline constexpr char EvMovingCurTh[] = "EvMovingCurTh";
inline constexpr char EvEndDarkMeas[] = "EvEndDarkMeas";
inline constexpr char EvStartMeas[] = "EvStartMeas";
inline constexpr char EvEndMeas[] = "EvEndMeas";
inline constexpr char EvStartQMeas[] = "EvStartQMeas";
inline constexpr char EvEndQMeas[] = "EvEndQMeas";
inline constexpr char EvErrStartXAFSMeas[] = "EvErrStartXAFSMeas";
inline constexpr char EvErrRemote[] = "EvErrRemote";
inline constexpr char EvErrChangerMove[] = "EvErrChangerMove";

// The program's own event while a run waits on a person or a lost link, for a
// beamline's pager ("EvZentrelAlert 1|0 CAUSE ENTRY").
inline constexpr char EvZentrelAlert[] = "EvZentrelAlert";

// Answers waited for.
inline constexpr char RemoteOn[] = "RemoteOn";
inline constexpr char ListNodes[] = "listnodes";
inline constexpr char GetBlockNum[] = "GetBlockNum";

// Requests to the server.
inline constexpr char FlgOn[] = "flgon";
inline constexpr char FlgOff[] = "flgoff";

// Event announcing a change of the busy flag ("ChangedIsBusy 0|1").
inline constexpr char ChangedIsBusy[] = "ChangedIsBusy";

// Descriptions listed by "Help NAME".
inline constexpr char HelloDesc[] = "Answer greeting message";
inline constexpr char HelpDesc[] = "Show help message";
inline constexpr char IsBusyDesc[] = "Answer if Pelnor is busy";

// Texts of the built-in answers.
inline constexpr char HelloAnswer[] = "Hello! I am %1. Nice to meet you!";
inline constexpr char HelpListPrefix[] = "Commands : ";
inline constexpr char HelpDescPrefix[] = ": ";
inline constexpr char HelpNotFound[] = "Er: Command [%1] not found.";

// Result of a send attempted while not connected: prefix, the line, suffix.
inline constexpr char NotReadyPrefix[] = "Stars is not ready (";
inline constexpr char NotReadySuffix[] = ")";

} // namespace StarsProtocol

// The host and port history file, one "A: host" or "P: port" entry a line.
namespace StarsHistory {
inline constexpr char FileName[] = "SSVHistory.dat";
inline constexpr char HostMark[] = "A:";
inline constexpr char PortMark[] = "P:";
} // namespace StarsHistory
