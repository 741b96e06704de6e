// Records what xterm.js (the terminal of VS Code and of browser consoles) sends for each key,
// for record-emulator-keys. It loads xterm.js in headless Chromium (playwright-core), sends
// the keys as the browser's own key events (Chrome DevTools protocol), and reads the bytes
// from the terminal's onData. Input on stdin (JSON): {keys: [{name, typed, numlock}],
// modes: {NAME: hex bytes written before the keys}, chromium: path}. Output on stdout (JSON):
// {version, probes: {question: hex answer}, erase: {test: colour}, modes: {NAME: [[name, hex]]}}.
// Usage: node xtermjs-keys.mjs FOLDER, where FOLDER/node_modules holds @xterm/xterm and playwright-core.
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const require = createRequire(path.join(path.resolve(process.argv[2] || "."), "package.json"));
const { chromium } = require("playwright-core");
const xtermFolder = path.dirname(require.resolve("@xterm/xterm/package.json"));
const xtermVersion = JSON.parse(fs.readFileSync(path.join(xtermFolder, "package.json"))).version;

const input = JSON.parse(fs.readFileSync(0, "utf8"));

// X key names (as record-emulator-keys types them) as the browser's key events.
const NAMED = {
  Home: ["Home", "Home", 36], End: ["End", "End", 35], Insert: ["Insert", "Insert", 45],
  Delete: ["Delete", "Delete", 46], Prior: ["PageUp", "PageUp", 33], Next: ["PageDown", "PageDown", 34],
  Up: ["ArrowUp", "ArrowUp", 38], Down: ["ArrowDown", "ArrowDown", 40], Left: ["ArrowLeft", "ArrowLeft", 37],
  Right: ["ArrowRight", "ArrowRight", 39], BackSpace: ["Backspace", "Backspace", 8], Tab: ["Tab", "Tab", 9],
  Return: ["Enter", "Enter", 13, "\r"], Escape: ["Escape", "Escape", 27], Print: ["PrintScreen", "PrintScreen", 44],
  Pause: ["Pause", "Pause", 19], space: [" ", "Space", 32, " "], minus: ["-", "Minus", 189, "-"],
  equal: ["=", "Equal", 187, "="], bracketleft: ["[", "BracketLeft", 219, "["],
  bracketright: ["]", "BracketRight", 221, "]"], backslash: ["\\", "Backslash", 220, "\\"],
  grave: ["`", "Backquote", 192, "`"],
};
for (let n = 1; n <= 12; n++) NAMED[`F${n}`] = [`F${n}`, `F${n}`, 111 + n];
// The keypad: [Num Lock off key, code, keyCode], [Num Lock on key, keyCode].
const KEYPAD = {
  KP_Insert: ["Insert", "Numpad0", 45, "0", 96], KP_End: ["End", "Numpad1", 35, "1", 97],
  KP_Down: ["ArrowDown", "Numpad2", 40, "2", 98], KP_Next: ["PageDown", "Numpad3", 34, "3", 99],
  KP_Left: ["ArrowLeft", "Numpad4", 37, "4", 100], KP_Begin: ["Clear", "Numpad5", 12, "5", 101],
  KP_Right: ["ArrowRight", "Numpad6", 39, "6", 102], KP_Home: ["Home", "Numpad7", 36, "7", 103],
  KP_Up: ["ArrowUp", "Numpad8", 38, "8", 104], KP_Prior: ["PageUp", "Numpad9", 33, "9", 105],
  KP_Delete: ["Delete", "NumpadDecimal", 46, ".", 110],
  KP_Enter: ["Enter", "NumpadEnter", 13, "\r", 13], KP_Add: ["+", "NumpadAdd", 107, "+", 107],
  KP_Subtract: ["-", "NumpadSubtract", 109, "-", 109], KP_Multiply: ["*", "NumpadMultiply", 106, "*", 106],
  KP_Divide: ["/", "NumpadDivide", 111, "/", 111],
};
const SHIFTED = { "6": "^", minus: "_" };

function keyEvent(typed, numlock) {
  const parts = typed.split("+");
  const name = parts.pop();
  const mods = new Set(parts);
  const modifiers = (mods.has("alt") ? 1 : 0) | (mods.has("ctrl") ? 2 : 0) | (mods.has("shift") ? 8 : 0);
  let event;
  if (KEYPAD[name]) {
    const [key, code, keyCode, digit, digitCode] = KEYPAD[name];
    const asDigit = numlock || name === "KP_Enter" || /^KP_(Add|Subtract|Multiply|Divide)$/.test(name);
    event = asDigit ? { key: digit, code, keyCode: digitCode, text: digit } : { key, code, keyCode };
    event.location = 3;
  } else if (NAMED[name]) {
    const [key, code, keyCode, text] = NAMED[name];
    event = { key, code, keyCode, text };
    if (mods.has("shift") && SHIFTED[name]) event.key = event.text = SHIFTED[name];
  } else if (/^[a-z]$/.test(name)) {
    const upper = name.toUpperCase();
    const key = mods.has("shift") ? upper : name;
    event = { key, code: `Key${upper}`, keyCode: upper.charCodeAt(0), text: key };
  } else if (/^[0-9]$/.test(name)) {
    const key = mods.has("shift") && SHIFTED[name] ? SHIFTED[name] : name;
    event = { key, code: `Digit${name}`, keyCode: name.charCodeAt(0), text: key };
  } else if (name === "eacute") {
    event = { key: "é", code: "", keyCode: 0, text: "é" };
  } else {
    return null;
  }
  // The browser types no text for a key pressed with Ctrl or Alt.
  if (modifiers & 3) delete event.text;
  const { keyCode, ...rest } = event;
  return { ...rest, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers };
}

const hex = (s) => (s.length ? Buffer.from(s, "latin1").toString("hex").match(/../g).join(" ") : "-");
const fromHex = (h) => (h && h !== "-" ? Buffer.from(h.replace(/ /g, ""), "hex").toString("latin1") : "");

const folder = fs.mkdtempSync(path.join(os.tmpdir(), "xtermjs-keys-"));
const page = path.join(folder, "page.html");
fs.writeFileSync(page, `<!doctype html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="file://${xtermFolder}/css/xterm.css">
<script src="file://${xtermFolder}/lib/xterm.js"></script></head>
<body><div id="t"></div><script>
  window.received = "";
  window.term = new Terminal({ cols: 80, rows: 24 });
  term.open(document.getElementById("t"));
  // Bytes as the pty would pass them: UTF-16 text to UTF-8, one char per byte.
  term.onData((d) => { window.received += unescape(encodeURIComponent(d)); });
  term.onBinary((d) => { window.received += d; });
  term.focus();
  window.take = () => { const r = window.received; window.received = ""; return r; };
  window.put = (s) => new Promise((done) => term.write(s, done));
</script></body></html>`);

const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
const browser = await chromium.launch({ executablePath: input.chromium, args });
try {
  const tab = await browser.newPage();
  await tab.goto(`file://${page}`);
  await tab.waitForFunction(() => window.term !== undefined);
  const cdp = await tab.context().newCDPSession(tab);
  const write = (s) => tab.evaluate((s) => window.put(s), s);
  const take = () => tab.evaluate(() => window.take());
  const ask = async (question) => {
    await take();
    await write(question);
    await tab.waitForTimeout(100);
    return hex(await take());
  };

  const probes = {};
  probes["answer CSI ? u CSI c"] = await ask("\x1b[?u\x1b[c");
  probes["kitty protocol"] = /1b 5b 3f [3-9 ]*75/.test(probes["answer CSI ? u CSI c"]) ? "yes" : "no";
  probes["answer CSI > c"] = await ask("\x1b[>c");
  probes["answer CSI > q (XTVERSION)"] = await ask("\x1b[>q");
  probes["answer DECRQSS SP q"] = await ask("\x1bP$q q\x1b\\");
  probes["answer OSC 11 ?"] = await ask("\x1b]11;?\x1b\\");
  probes["answer U+2550 CSI 6 n"] = await ask("\x1b[2J\x1b[H\u2550\x1b[6n");
  probes["answer CSI 18 t"] = await ask("\x1b[18t");
  probes["size before grow"] = await tab.evaluate(() => `${term.cols}x${term.rows}`);
  await write("\x1b[8;25;80t");
  await tab.waitForTimeout(300);
  probes["size after CSI 8;25;80 t"] = await tab.evaluate(() => `${term.cols}x${term.rows}`);

  // The erase tests, read from the terminal's own cells: blue (palette 4) or the default.
  await write("\x1b[0m\x1b[2J\x1b[H\x1b[3;1HA\x1b[0;37;44m\x1b[20XB\x1b[0m" +
    "\x1b[5;1H\x1b[0;37;44mC\x1b[K\x1b[0m\x1b[6;1Hx\x1b[7;1Hy\x1b[6;7r\x1b[7;1H\x1b[0;37;44m\n\x1b[0m\x1b[r" +
    "\x1b[9;1H\x1b[0;37;44mD\x1b[J\x1b[0m");
  const erase = await tab.evaluate(() => {
    const blue = (row, column) => {
      const cell = term.buffer.active.getLine(row - 1).getCell(column - 1);
      return cell.isBgPalette() && cell.getBgColor() === 4;
    };
    const colour = (ok) => (ok ? "blue" : "default");
    return {
      "ECH CSI 20 X": colour(blue(3, 10) && blue(3, 20)), "EL CSI K": colour(blue(5, 10) && blue(5, 70)),
      "scrolled-in line": colour(blue(7, 10) && blue(7, 70)), "ED CSI J": colour(blue(9, 10) && blue(12, 40)),
    };
  });
  await write("\x1b[0m\x1b[2J\x1b[H");

  const modes = {};
  for (const [mode, bytes] of Object.entries(input.modes)) {
    await write("\x1b[?1l\x1b>" + fromHex(bytes));
    await take();
    const rows = [];
    for (const key of input.keys) {
      const event = keyEvent(key.typed, key.numlock);
      if (!event) {
        rows.push([key.name, "-", "no such key event"]);
        continue;
      }
      const { text, ...rest } = event;
      await cdp.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", text, ...rest });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...rest });
      await tab.waitForTimeout(15);
      rows.push([key.name, hex(await take()), ""]);
    }
    modes[mode] = rows;
  }
  process.stdout.write(JSON.stringify({ version: xtermVersion, probes, erase, modes }));
} finally {
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
}
