#pragma once

#include <cstdint>

// Command codes (body byte 0 of a request) and the reply codes the link judges.
namespace ScaleCodes {

constexpr uint8_t Probe = 0x00;
constexpr uint8_t FileBlock = 0x82;
constexpr uint8_t ScaleNumber = 0x90;
constexpr uint8_t ExchangeMode = 0x91;
constexpr uint8_t ExchangeModeData = 0x04;
constexpr uint8_t OperatingMode = 0xA8;
constexpr uint8_t QuickKeys8 = 0xAB;
constexpr uint8_t ButtonLocks = 0xAC;
constexpr uint8_t TerminalOptions = 0xAD;
constexpr uint8_t QuickKey64 = 0xB1;

constexpr uint8_t ReplyAccepted = 0x06;
constexpr uint8_t ReplyRefused = 0x15;
constexpr uint8_t ReplyModeAccepted = 0x51;
constexpr uint8_t ReplyBlockRefused43 = 0x43;
constexpr uint8_t ReplyBlockRefused44 = 0x44;

// Discovery answer: 34 bytes, byte 6 = 0x02, byte 8 = 0x1C, number at 11..14.
constexpr int ProbeAnswerLength = 34;
constexpr uint8_t ProbeAnswerByte6 = 0x02;
constexpr uint8_t ProbeAnswerByte8 = 0x1C;
constexpr int ProbeAnswerNumberOffset = 11;

} // namespace ScaleCodes
