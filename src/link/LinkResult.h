#pragma once

// Results of the link routines, returned as plain integers.
namespace LinkResult {

constexpr int Ok = 0;
constexpr int NotConnected = 1;     // TCP link not connected, or the write failed
constexpr int NoReply = 2;          // no reply in time, a read failed, or wrong reply length
constexpr int Refused = 5;          // parameter command refused (reply code 0x15)
constexpr int NoConnection = -1;    // no connection could be made, or no usable number reply
constexpr int ShortBlockReply = -2; // block reply shorter than 6 bytes (serial: after 4 tries)
constexpr int BlockRefused43 = -3;  // block refused with reply code 0x43
constexpr int BlockRefused44 = -4;  // block refused with reply code 0x44
constexpr int NoStartMarker = -5;   // serial block reply without F8 55 CE, after 4 tries
constexpr int BadImageType = -6;    // image type outside 1..8, 10, 32
constexpr int ModeFailed = -7;      // exchange mode refused or unanswered; TCP block send failed

} // namespace LinkResult
