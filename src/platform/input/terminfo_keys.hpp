#pragma once
// The key strings that the terminfo entry of a terminal type names, read through the system's
// terminfo library, for the key decoder to recognise.
#include <vector>

#include "platform/input/key_decoder.hpp"
#include "platform/terminfo_entry.hpp"

namespace platform {

// The strings of the function keys F1..F12, the cursor and editing keys, Shift+Tab and the
// modified forms of the cursor and editing keys, each with the key it stands for; none when
// `terminalType` (TERM) is unset or has no entry. Only strings that begin with ESC are taken.
// An entry whose keypad-transmit mode switches the cursor keys to their application form
// names that form for them: those strings are left out, as the program keeps the cursor keys
// in normal mode. The entry's strings describe the keypad-transmit mode; where a terminal
// type is known to send a string of the entry's for another key while the keypad is numeric,
// that key comes first (st's Delete, the Linux console's Pause).
std::vector<KeyString> TerminfoKeyStrings(const char* terminalType);
// The same, from `terminalType`'s entry as read already for other parts.
std::vector<KeyString> TerminfoKeyStrings(const char* terminalType, TerminfoEntry& entry);

}  // namespace platform
