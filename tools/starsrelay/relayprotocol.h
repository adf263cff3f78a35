#pragma once

// The relay's wire vocabulary and file names, in one place.
namespace RelayProtocol {

inline constexpr char SystemNode[] = "System";
inline constexpr char HeaderSep = '>';
inline constexpr char ChannelSep = '.';
inline constexpr char AnsMark = '@';
inline constexpr char EventMark = '_';

// Handshake verdicts, after "System>NODE ".
inline constexpr char Ok[] = "Ok:";
inline constexpr char ErBadKey[] = "Er: Bad node name or key.";
inline constexpr char ErAlreadyConnected[] = "Er: Node [%1] is already connected.";

// Requests to System and their answers.
inline constexpr char ListNodes[] = "listnodes";
inline constexpr char FlgOn[] = "flgon";
inline constexpr char FlgOff[] = "flgoff";
inline constexpr char ErNodeMissing[] = "Er: Node name is missing.";
inline constexpr char ErCommandNotFound[] = "Er: Command [%1] not found.";
inline constexpr char ErNodeNotConnected[] = "Er: Node [%1] is not connected.";
inline constexpr char ErWrongSender[] = "Er: Sender [%1] is not this connection's node.";
inline constexpr char ErTooManyWatched[] = "Er: Too many watched nodes (at most %1).";

// Events sent to the subscribers of a node, with that node as the sender.
inline constexpr char EvConnected[] = "_Connected";
inline constexpr char EvDisconnected[] = "_Disconnected";

// One file of keys per node in the key directory: NODE + KeySuffix.
inline constexpr char KeySuffix[] = ".key";

} // namespace RelayProtocol
