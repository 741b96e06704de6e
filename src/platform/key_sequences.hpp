#pragma once
// Complete escape sequences -> events: the parameters are read and the key tables consulted.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/key_decoder.hpp"
#include "platform/key_tables.hpp"

namespace platform::keys {

// A terminal's answer to a start-up query: a CSI sequence with a private marker, or a cursor
// position report (CSI row ; column R) while `cursorReportsDue` is above 0, which it counts
// down. Appends the answer's event, if it gives one, and says whether the sequence was an
// answer. The device-attributes answer comes last: after it no position report is due.
bool DecodeReply(std::span<const std::uint8_t> body, std::uint8_t final, int& cursorReportsDue,
                 std::vector<DecodedEvent>& out);

// `body` is what stood between the introducer (ESC [ or ESC O) and the final byte. `extraMods`
// are modifiers the sequence was sent with besides its own (Alt, when an ESC came before it).
void DecodeCsi(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods = 0);
void DecodeSs3(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods = 0);
void DecodeLinuxConsole(std::uint8_t final, std::vector<DecodedEvent>& out, std::uint8_t extraMods = 0);

// Appends the key of an outcome, if it has one. An extended code goes out as the tables give
// it: which codes the program knows is for the keyboard that reads the keys to decide.
void Emit(const Outcome& outcome, std::vector<DecodedEvent>& out);

}  // namespace platform::keys
