#pragma once
// Complete escape sequences -> events: the parameters are read and the key tables consulted.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/input/decoded_event.hpp"
#include "platform/input/key_tables.hpp"

namespace platform::keys {

// A reply to the program's queries: a marked sequence (CSI ? ... u, CSI ? ... c, ...), or a
// position report (CSI row ; column R) while answers are awaited. Appends the answer's event,
// if it gives one, and says whether the sequence was an answer.
bool DecodeReply(std::span<const std::uint8_t> body, std::uint8_t final, AwaitedAnswers& awaited,
                 std::vector<DecodedEvent>& out);
// `body` is what stood between the introducer (ESC [ or ESC O) and the final byte. `extraMods`
// are modifiers the sequence was sent with besides its own (Alt, when an ESC came before it).
void DecodeCsi(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods = 0);
void DecodeSs3(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods = 0);
void DecodeLinuxConsole(std::uint8_t final, std::vector<DecodedEvent>& out, std::uint8_t extraMods = 0);

// Appends the key of an outcome, if it has one. A scan code goes out as the tables give
// it: which codes the program knows is for the keyboard that reads the keys to decide.
void Emit(const Outcome& outcome, std::vector<DecodedEvent>& out);

}  // namespace platform::keys
