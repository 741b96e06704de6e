"""The Linux console's key bytes, worked out from its loaded keymap (dumpkeys) and the rules
of the kernel's keyboard handler, for record-emulator-keys.

There is no virtual console whose keyboard can be typed on here, so the bytes are not
recorded but derived: the keymap gives each key's keysym under each modifier, the keymap's
string table gives the function keys' bytes, and the kernel adds the cursor keys (CSI A..D,
SS3 A..D in application cursor mode) and the keypad (digits with Num Lock, editing keys
without it, SS3 p..y in application keypad mode), Meta as an ESC prefix (setmetamode's
default), and a break condition (read as the byte 0 in raw mode) for Break.
"""
import re
import subprocess

# X key names (as record-emulator-keys types them) and their Linux key codes.
KEYCODES = {
    **{f"F{n}": 58 + n for n in range(1, 11)}, "F11": 87, "F12": 88,
    "Home": 102, "Up": 103, "Prior": 104, "Left": 105, "Right": 106, "End": 107, "Down": 108,
    "Next": 109, "Insert": 110, "Delete": 111, "BackSpace": 14, "Tab": 15, "Return": 28,
    "Escape": 1, "Print": 99, "Pause": 119, "space": 57, "minus": 12, "equal": 13,
    "bracketleft": 26, "bracketright": 27, "backslash": 43, "grave": 41,
    **{c: code for code, c in enumerate("1234567890", start=2)},
    **{c: code for code, c in enumerate("qwertyuiop", start=16)},
    **{c: code for code, c in enumerate("asdfghjkl", start=30)},
    **{c: code for code, c in enumerate("zxcvbnm", start=44)},
    "KP_Home": 71, "KP_Up": 72, "KP_Prior": 73, "KP_Subtract": 74, "KP_Left": 75, "KP_Begin": 76,
    "KP_Right": 77, "KP_Add": 78, "KP_End": 79, "KP_Down": 80, "KP_Next": 81, "KP_Insert": 82,
    "KP_Delete": 83, "KP_Enter": 96, "KP_Divide": 98, "KP_Multiply": 55,
}
MODIFIERS = {"shift": "shift", "ctrl": "control", "alt": "alt"}

# Keysyms that stand for one character.
CHARACTERS = {
    "space": " ", "minus": "-", "equal": "=", "bracketleft": "[", "bracketright": "]",
    "backslash": "\\", "grave": "`", "exclam": "!", "asciicircum": "^", "underscore": "_",
    "Escape": "\x1b", "Tab": "\t", "Return": "\r", "Delete": "\x7f", "BackSpace": "\x08",
    "nul": "\0", "Linefeed": "\n",
    **{name: str(d) for d, name in enumerate(
        ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"])},
}
CONTROLS = {"at": 0, "backslash": 28, "bracketright": 29, "asciicircum": 30, "underscore": 31}
CURSOR = {"Up": "A", "Down": "B", "Right": "C", "Left": "D"}
# The keypad: Num Lock's characters, the editing key without it, the application keypad's SS3 final.
KEYPAD = {
    "KP_0": ("0", "Insert", "p"), "KP_1": ("1", "Select", "q"), "KP_2": ("2", "Down", "r"),
    "KP_3": ("3", "Next", "s"), "KP_4": ("4", "Left", "t"), "KP_5": ("5", "\x1b[G", "u"),
    "KP_6": ("6", "Right", "v"), "KP_7": ("7", "Find", "w"), "KP_8": ("8", "Up", "x"),
    "KP_9": ("9", "Prior", "y"), "KP_Period": (".", "Remove", "n"), "KP_Comma": (",", "Remove", "n"),
    "KP_Add": ("+", "+", "l"), "KP_Subtract": ("-", "-", "S"), "KP_Multiply": ("*", "*", "R"),
    "KP_Divide": ("/", "/", "Q"), "KP_Enter": ("\r", "\r", "M"),
}


def read_keymap():
    """(modifiers, keycode) -> keysym, and the string table, from dumpkeys."""
    text = subprocess.run(["dumpkeys", "-1"], capture_output=True, text=True, check=True).stdout
    keymap, strings = {}, {}
    for line in text.splitlines():
        match = re.match(r"\s*([a-z\t ]*?)\s*keycode\s+(\d+)\s*=\s*(\S+)", line)
        if match:
            mods = frozenset(m for m in match.group(1).split() if m != "plain")
            keymap[(mods, int(match.group(2)))] = match.group(3).lstrip("+")
            continue
        match = re.match(r'string\s+(\S+)\s*=\s*"(.*)"', line)
        if match:
            strings[match.group(1)] = match.group(2).encode().decode("unicode_escape")
    return keymap, strings


def keysym_bytes(keysym, strings, numlock, application):
    """What the console sends for `keysym`, and a remark when it sends nothing."""
    if keysym in CURSOR:
        return ("\x1bO" if application else "\x1b[") + CURSOR[keysym], ""
    if keysym in KEYPAD:
        character, editing, final = KEYPAD[keysym]
        if application:
            return "\x1bO" + final, ""
        if numlock or keysym in ("KP_Add", "KP_Subtract", "KP_Multiply", "KP_Divide", "KP_Enter"):
            return character, ""
        return keysym_bytes(editing, strings, numlock, application) if editing.isalpha() else (editing, "")
    if keysym in strings:
        return strings[keysym], ""
    if keysym == "Break":
        return "\0", "a break condition, read as the byte 0 in raw mode"
    if keysym.startswith("Meta_"):
        inner, _ = keysym_bytes(keysym[5:], strings, numlock, application)
        return ("\x1b" + inner, "") if inner else ("", f"{keysym}: nothing")
    if keysym.startswith("Control_"):
        name = keysym[8:]
        if len(name) == 1 and name.isalpha():
            return chr(ord(name.lower()) - 96), ""
        if name in CONTROLS:
            return chr(CONTROLS[name]), ""
    if keysym in CHARACTERS:
        return CHARACTERS[keysym], ""
    if len(keysym) == 1:
        return keysym, ""
    return "", f"the console acts on {keysym}" if keysym != "VoidSymbol" else "no keysym"


def console_key(typed, numlock, keymap, strings, application):
    *mods, name = typed.split("+")
    if name not in KEYCODES:
        return b"", "no key of the US keymap"
    code = KEYCODES[name]
    wanted = frozenset(MODIFIERS[m] for m in mods)
    keysym = keymap.get((wanted, code), "VoidSymbol")
    data, remark = keysym_bytes(keysym, strings, numlock, application)
    return data.encode("latin-1"), remark


def derive(keys, application=False):
    """[(key, bytes, remark)] for the record-emulator-keys key table."""
    keymap, strings = read_keymap()
    return [(key, *console_key(key.typed, key.numlock, keymap, strings, application)) for key in keys]
