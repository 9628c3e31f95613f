#!/usr/bin/env python3
"""Checks that the screens built in code take their colours and text sizes
from the layout kit (scene/SceneKit.h), so that a page cannot drift from the
others by a number written in place.

In every file of scene/ and shell/ (the scenes, and the game-side code that
colours and writes what they show) but the kit's own (scene/SceneKit.h,
scene/SceneKit.cpp) it reports, naming the line:
- a colour written as a number: Color::fromBytes(...), a Color{...} or
  Color(...) with a number in it, or a brace list with a number given to a
  `color` or `colour`;
- the greyed face (kit::kGreyedFace) named outside the kit: only a control
  that does nothing wears it, and showActing is what gives it, with the
  face the control wears while it acts, so that no page greys a control by
  hand that goes on acting, or leaves one greyed that acts again;
- a text size written as a number: a number in the text-size argument of a
  call (a parameter named font, fontSize or minSize of a function the kit or
  the checked files declare, such as addCaption, addPressButton, shrinkToFit or
  a page's own text helper), as the default of such a parameter, given to a
  text's fontSize or minFontSize, or as the value of a constant named
  ...Font.

A colour or size the game's rules fix, or a picture drawn by hand, keeps its
number with a marker comment that says why:  // kit-lint: <why>
on the line, or in a comment above its statement with no blank line between
(so that one marker serves the few lines it explains). docs/screen.md lists
the places that do.

Usage: scripts/kit-lint.py [FILE...]; without files, the scene and shell
files of the tree (scripts/source-files.sh). Exits 1 when it reports a line.
scripts/kit-lint.py --self-test checks the lint on snippets of its own.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KIT_FILES = ("scene/SceneKit.h", "scene/SceneKit.cpp")
MARKER = re.compile(r"//\s*kit-lint:\s*\S")
FONT_PARAMS = ("font", "fontSize", "minSize")
# A parameter's declaration, without its default: a type and a name.
PARAM = re.compile(r"^\s*(?:const\s+)?[A-Za-z_][\w:]*(?:<.*>)?[\s&*]+(\w+)\s*$", re.S)
NUMBER = re.compile(r"(?<![\w.])(\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?[fFuUlL]*(?![\w.])")


def blank(text):
    """The text with comments and string and character literals replaced by
    spaces, so that offsets and line numbers stay."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments(code, open_at):
    """The arguments of the call whose '(' is at open_at: a list of
    (start, end) offsets, and the offset of the closing ')'."""
    depth, start, args = 0, open_at + 1, []
    for j in range(open_at, len(code)):
        c = code[j]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                if code[start:j].strip() or args:
                    args.append((start, j))
                return args, j
        elif c == "," and depth == 1:
            args.append((start, j))
            start = j + 1
    return args, len(code)


def font_signatures(codes):
    """Every function declared with a text-size parameter: name -> list of
    (index of that parameter, required arguments, all arguments)."""
    sigs = {}
    decl = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
    for code in codes:
        for m in decl.finditer(code):
            args, _ = arguments(code, m.end() - 1)
            params = [code[a:b].strip() for a, b in args]
            if not params:
                continue
            names = []
            for p in params:
                head = p.split("=")[0].strip()
                # A parameter declaration: a type and a name.
                pm = PARAM.match(head)
                names.append(pm.group(1) if pm else None)
            if None in names:
                continue
            for idx, name in enumerate(names):
                if name in FONT_PARAMS:
                    required = sum(1 for p in params if "=" not in p)
                    sigs.setdefault(m.group(1), set()).add((idx, required, len(params)))
    return sigs


def line_of(code, offset):
    return code.count("\n", 0, offset) + 1


def marked(lines, line, start):
    """Whether a marker covers the line: on the line itself or on the first
    line of its statement, or in a comment above the statement in the same
    run of lines (no blank line between, not outside the statement's
    block), so that one marker serves the few lines it explains."""
    if MARKER.search(lines[line - 1]) or MARKER.search(lines[start - 1]):
        return True
    indent = len(lines[start - 1]) - len(lines[start - 1].lstrip())
    k = start - 1
    while k >= 1 and lines[k - 1].strip():
        here = lines[k - 1]
        if len(here) - len(here.lstrip()) < indent:
            break
        if here.lstrip().startswith("//") and MARKER.search(here):
            return True
        k -= 1
    return False


def statement_start(code, offset):
    """The line where the statement that holds offset begins: after the
    last ';' or block brace before it, skipping what brackets enclose and
    the braces of initializer lists."""
    depth = 0
    k = offset - 1
    while k >= 0:
        c = code[k]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth:
                depth -= 1
            elif c == "{" and not re.search(r"(?:[=,({\[]|\breturn)\s*$", code[max(0, k - 40) : k]):
                break
        elif c == ";" and not depth:
            break
        k -= 1
    k += 1
    while k < len(code) and code[k].isspace():
        k += 1
    return line_of(code, k)


def check(text, code, sigs):
    lines = text.split("\n")
    found = []

    def report(offset, what):
        ln = line_of(code, offset)
        if not marked(lines, ln, statement_start(code, offset)):
            found.append((ln, what))

    # Colours.
    for m in re.finditer(r"\bColor\s*::\s*fromBytes\s*\(", code):
        report(m.start(), "a colour written as a number (Color::fromBytes)")
    for m in re.finditer(r"\bColor\s*([({])", code):
        if code[m.start() - 2 : m.start()] == "::":
            continue
        args, end = arguments(code, m.end() - 1)
        if NUMBER.search(code[m.end() : end]):
            report(m.start(), "a colour written as a number (Color%s...%s)" % (m.group(1), ")" if m.group(1) == "(" else "}"))
    for m in re.finditer(r"\b(?:color|colour|tint)\s*=\s*\{", code):
        args, end = arguments(code, m.end() - 1)
        if NUMBER.search(code[m.end() : end]):
            report(m.start(), "a colour written as a number (a brace list)")

    # The greyed face, which showActing alone gives.
    for m in re.finditer(r"\bkGreyedFace\b", code):
        report(m.start(), "the greyed face named outside the kit (grey a control with showActing)")

    # Text sizes.
    for m in re.finditer(r"\b([A-Za-z_]\w*)\s*\(", code):
        name = m.group(1)
        if name not in sigs:
            continue
        args, end = arguments(code, m.end() - 1)
        spans = [code[a:b] for a, b in args]
        # A declaration or definition of the function itself: its defaults.
        if spans and all(PARAM.match(s.split("=")[0]) for s in spans):
            for (a, b), s in zip(args, spans):
                head, _, default = s.partition("=")
                pname = PARAM.match(head).group(1)
                if pname in FONT_PARAMS and NUMBER.search(default):
                    report(a + len(head) + 1, "a text size written as a number (the default of %s)" % pname)
            continue
        for idx, required, total in sigs[name]:
            if required <= len(args) <= total and idx < len(args):
                a, b = args[idx]
                hit = NUMBER.search(code[a:b])
                if hit:
                    report(a + hit.start(), "a text size written as a number (%s's text size)" % name)
                    break
    for m in re.finditer(r"\b(?:fontSize|minFontSize)\s*=(?!=)([^;,)]*)", code):
        hit = NUMBER.search(m.group(1))
        if hit:
            report(m.start(1) + hit.start(), "a text size written as a number (%s)" % m.group(0).split("=")[0].strip())
    for m in re.finditer(r"\b(k\w*Font)\s*(?:=|\{)([^;]*);", code):
        hit = NUMBER.search(m.group(2))
        if hit:
            report(m.start(2) + hit.start(), "a text size written as a number (%s)" % m.group(1))
    return sorted(set(found))


# The folders whose files the lint reads.
FOLDERS = ("scene", "shell")


def checked_files():
    patterns = [p for d in FOLDERS for p in ("%s/*.cpp" % d, "%s/*.h" % d)]
    out = subprocess.run(
        [os.path.join(ROOT, "scripts", "source-files.sh")] + patterns,
        check=True, capture_output=True, text=True).stdout.split()
    return [f for f in out if f not in KIT_FILES]


def checked_headers():
    return [f for f in checked_files() if f.endswith(".h")]


# --self-test: snippets of a scene file and the lines the lint must report.
SELF_TEST = [
    ("a kit colour and a named one", "a.color = kit::kWell;\nb.color = Color::white;\n", []),
    ("bytes", "a.color = Color::fromBytes(1, 2, 3);\n", [1]),
    ("a Color with numbers", "const Color c = Color{0.5f, 0.5f, 0.5f, 1};\n", [1]),
    ("a Color from names", "const Color c = Color{k.r, k.g, k.b, k.a};\n", []),
    ("the greyed face by hand", "b->image()->color = kit::kGreyedFace;\naddTextButton(p, \"B\", at, size, \"OK\", kit::kGreyedFace);\n", [1, 2]),
    ("greyed through the kit", "showActing(*b, false, kit::kButtonFace);\n", []),
    ("a brace list", "image.color = {1, 0, 0, 1};\n", [1]),
    ("in a comment or a string", "// Color::fromBytes(1, 2, 3)\nf(\"Color::fromBytes(1)\");\n", []),
    ("a kit size", "addCaption(p, \"T\", at, size, \"x\", kit::kBodyText);\n", []),
    ("a caption's size", "addCaption(p, \"T\", at, size, \"x\", 30);\n", [1]),
    ("a number elsewhere in the call", "addCaption(p, \"T\", {0, 40}, {200, 60}, \"x\", kit::kBodyText);\n", []),
    ("on the call's next line", "addPressButton(p, \"B\", at, size, \"OK\", kit::kButtonFace,\n               34, [] {});\n", [2]),
    ("a page's own helper", "Ref<Node> text(Node& p, std::string s, int32_t font);\nvoid f() { text(p, \"a\", 28); }\n", [2]),
    ("a helper's default", "Ref<Node> text(Node& p, std::string s, int32_t font = 28);\n", [1]),
    ("a text's size", "t->fontSize = 40;\nt->minFontSize = kit::kMinText;\n", [1]),
    ("a named font", "constexpr int32_t kHeadFont = 40;\nconstexpr int32_t kFont = kit::kBodyText;\n", [1]),
    ("marked on the line", "addLabel(*n, \"\", 40, c);  // kit-lint: the rule's size\n", []),
    ("marked above", "// kit-lint: pictures drawn by hand\nf(Color::fromBytes(1, 2, 3));\ng(Color::fromBytes(4, 5, 6));\n", []),
    ("a marker stops at a blank line", "// kit-lint: a picture\nf(Color::fromBytes(1, 2, 3));\n\ng(Color::fromBytes(4, 5, 6));\n", [4]),
    ("a marker says why", "// kit-lint:\nf(Color::fromBytes(1, 2, 3));\n", [2]),
    ("a marker above a list covers its lines", "// kit-lint: tints\nconst P p[] = {{\"a\", Color::fromBytes(1, 2, 3)},\n               {\"b\", Color::fromBytes(4, 5, 6)}};\n", []),
]


def self_test():
    kit = [blank(open(k, encoding="utf-8").read()) for k in KIT_FILES]
    failed = 0
    for name, text, want in SELF_TEST:
        code = blank(text)
        got = [ln for ln, _ in check(text, code, font_signatures(kit + [code]))]
        if got != want:
            print("kit-lint self-test: %s: reported lines %s, want %s" % (name, got, want), file=sys.stderr)
            failed += 1
    if failed:
        return 1
    print("kit-lint self-test: %d cases" % len(SELF_TEST))
    return 0


def main(argv):
    os.chdir(ROOT)
    if argv[1:] == ["--self-test"]:
        return self_test()
    files = argv[1:] or checked_files()
    if not files:
        print("kit-lint: found no scene or shell files to check", file=sys.stderr)
        return 1
    texts = {f: open(f, encoding="utf-8").read() for f in files}
    codes = {f: blank(t) for f, t in texts.items()}
    kit_codes = [blank(open(k, encoding="utf-8").read()) for k in KIT_FILES if os.path.exists(k)]
    # What the kit and the checked headers declare serves every file; a
    # source file's own helpers serve it alone.
    headers = [blank(open(h, encoding="utf-8").read()) for h in checked_headers()]
    bad = 0
    for f in files:
        if f in KIT_FILES:
            continue
        sigs = font_signatures(kit_codes + headers + [codes[f]])
        for ln, what in check(texts[f], codes[f], sigs):
            line = texts[f].split("\n")[ln - 1].strip()
            print("%s:%d: %s: %s" % (f, ln, what, line), file=sys.stderr)
            bad += 1
    if bad:
        print("kit-lint: %d line(s) write a colour or a text size as a number or name the greyed face; take "
              "it from the kit (scene/SceneKit.h), grey a control with showActing, or mark a deliberate one "
              "with // kit-lint: <why>" % bad, file=sys.stderr)
        return 1
    print("kit-lint: %d scene and shell files take their colours and text sizes from the kit" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
