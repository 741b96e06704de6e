#pragma once
// Complete escape sequences -> events: the parameters are read and the key tables consulted.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/key_decoder.hpp"
#include "platform/key_tables.hpp"

namespace platform::keys {

// `body` is what stood between the introducer (ESC [ or ESC O) and the final byte. `extraMods`
// are modifiers the sequence was sent with besides its own (Alt, when an ESC came before it).
void DecodeCsi(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods = 0);
void DecodeSs3(std::span<const std::uint8_t> body, std::uint8_t final, std::vector<DecodedEvent>& out,
               std::uint8_t extraMods = 0);
void DecodeLinuxConsole(std::uint8_t final, std::vector<DecodedEvent>& out, std::uint8_t extraMods = 0);

// Appends the key of an outcome, if it has one. Only keys the program can receive get out:
// an extended code outside its table becomes a key it does not know.
void Emit(const Outcome& outcome, std::vector<DecodedEvent>& out);

}  // namespace platform::keys
