#!/usr/bin/env python3
"""Lists the longest functions of C++ sources, from the first line of a definition to its
closing brace (lambdas and local classes count with the function they are written in).

usage: tools/function_lengths.py [--top N] [--over LINES] PATH...   (folders are searched for
       *.cpp and *.h); exits 1 when --over is given and a function is longer.

It reads the code the way a reader counts it: comments, string and character literals are
stepped over, and a brace block at namespace or class scope whose declaration holds a
parenthesis is a function body. It is a measure, not a parser: a braced initialiser whose
declaration holds a call counts as a short function.
"""
import argparse
import os
import re
import sys

SCOPE_WORDS = re.compile(r"^\s*(template\s*<.*>\s*)?(class|struct|union|namespace|enum)\b", re.S)
ACCESS = re.compile(r"\b(public|private|protected)\s*:\s*$")


def strip(text):
    """The source with comments, literals and preprocessor lines blanked, line breaks kept."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = c == "\n"
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        raw = re.match(r'(u8|u|U|L)?R"([^(]*)\(', text[i:i + 40])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = ")" + raw.group(2) + '"'
            end = text.find(close, i + raw.end())
            end = n if end < 0 else end + len(close)
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def functions(path):
    """(name, first line, last line) of every function definition in the file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip(f.read())
    found = []
    scopes = []  # "decl" (namespace, class), "body" (a function), "other" (an initialiser)
    chunk_start = 0
    line = 1
    i = 0
    body_start = None  # (name, line) of the function whose body is open
    while i < len(code):
        c = code[i]
        if c == "\n":
            line += 1
        in_decl = all(s == "decl" for s in scopes)
        if in_decl and c == ":" and ACCESS.search(code[chunk_start:i + 1]):
            chunk_start = i + 1
        elif c == "{":
            if in_decl:
                chunk = code[chunk_start:i]
                if SCOPE_WORDS.match(chunk) or re.match(r'^\s*extern\s*"', chunk):
                    scopes.append("decl")
                elif "(" not in chunk or re.search(r"=\s*$", chunk):
                    scopes.append("other")  # a braced initialiser
                else:
                    first = chunk_start + (len(chunk) - len(chunk.lstrip()))
                    first_line = line - code.count("\n", first, i)
                    name = re.search(r"([~\w:<>]+)\s*\(", chunk)
                    body_start = (name.group(1) if name else "?", first_line)
                    scopes.append("body")
            else:
                scopes.append("inner")
            chunk_start = i + 1
        elif c == "}":
            kind = scopes.pop() if scopes else "decl"
            if kind == "body" and all(s == "decl" for s in scopes) and body_start:
                found.append((body_start[0], body_start[1], line))
                body_start = None
            chunk_start = i + 1
        elif c == ";" and in_decl:
            chunk_start = i + 1
        i += 1
    return found


def sources(paths):
    for path in paths:
        if os.path.isdir(path):
            for root, _, files in os.walk(path):
                for name in sorted(files):
                    if name.endswith((".cpp", ".h")):
                        yield os.path.join(root, name)
        else:
            yield path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--top", type=int, default=10)
    parser.add_argument("--over", type=int)
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    rows = []
    for path in sources(args.paths):
        for name, first, last in functions(path):
            rows.append((last - first + 1, path, first, name))
    rows.sort(key=lambda r: (-r[0], r[1], r[2]))
    for length, path, first, name in rows[: args.top]:
        print(f"{length:5d}  {path}:{first}  {name}")
    if rows:
        lengths = sorted(r[0] for r in rows)
        print(f"{len(rows)} functions, median {lengths[len(lengths) // 2]} lines")
    if args.over is not None and rows and rows[0][0] > args.over:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
