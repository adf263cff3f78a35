#pragma once

// The simulated target's wire vocabulary, in one place.
namespace TargetProtocol {

inline constexpr char SystemNode[] = "System";
inline constexpr char RemoteChannel[] = "remote"; // commands arrive at NODE.remote
inline constexpr char StrayChannel[] = "stray"; // default sender of stray events: NODE.stray
inline constexpr char HeaderSep = '>';
inline constexpr char ChannelSep = '.';
inline constexpr char AnsMark = '@';
inline constexpr char EventMark = '_';

// Handshake: the verdict that accepts the key is "System>NODE Ok:" (more text may follow).
inline constexpr char LoginOk[] = "Ok:";

// Commands taken on the remote channel.
inline constexpr char RemoteOn[] = "RemoteOn";
inline constexpr char SetZentrel[] = "SetZentrel";
inline constexpr char SelectAtom[] = "SelectAtom";
inline constexpr char SelectEdge[] = "SelectEdge";
inline constexpr char SetCurrentEnergy[] = "SetCurrentEnergy";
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

// Events, sent to System in the name of the node itself.
inline constexpr char EvChangerMoving[] = "EvChangerMoving";
inline constexpr char EvErrChangerMove[] = "EvErrChangerMove";
inline constexpr char EvMovingCurTh[] = "EvMovingCurTh";
inline constexpr char EvEndDarkMeas[] = "EvEndDarkMeas";
inline constexpr char EvStartMeas[] = "EvStartMeas";
inline constexpr char EvEndMeas[] = "EvEndMeas";
inline constexpr char EvStartQMeas[] = "EvStartQMeas";
inline constexpr char EvEndQMeas[] = "EvEndQMeas";
inline constexpr char EvErrStartXAFSMeas[] = "EvErrStartXAFSMeas";

// Answer texts.
inline constexpr char Ok[] = "Ok:";
inline constexpr char ErUnknownCommand[] = "Er: Unknown command [%1].";
inline constexpr char ErNotRemote[] = "Er: Commands go to [%1].";
inline constexpr char ErBadParameters[] = "Er: Bad parameters [%1].";
inline constexpr char ErBlockIndex[] = "Er: Block [%1] is not among the %2 blocks set.";
inline constexpr char ErNoBlockTable[] = "Er: No standard block set for type [%1].";

// Texts of the error events.
inline constexpr char TxtHolderFails[] = "Cannot move the sample holder to [%1].";
inline constexpr char TxtFileFails[] = "Cannot open the data file [%1].";
inline constexpr char TxtAlreadyMeasuring[] = "A measurement is already running.";

} // namespace TargetProtocol
