#!/usr/bin/env python3
"""Checks the dialogue library's interface against its installed headers.

  dialogue_api.py synopsis PAGE.scd HEADER...
      The SYNOPSIS of the manual page declares what the headers declare, each
      under the #include of its header, in both directions; every name has an
      entry in the page and a comment in its header. So has every public
      member of a struct or class (*Class::member*, a constructor also as
      *Class*(...)), and every *Class::member* the page names is one.
  dialogue_api.py page PAGE.scd EXAMPLES_DIR HEADER...
      The page reads as written: no line of an entry starts with "- " (which
      would render as a list item), EXAMPLES names exactly the examples there
      are, and each calls terminal_init once; the headers' comments name only
      installed headers.
  dialogue_api.py exports LIBRARY.so HEADER...
      The shared library exports the headers' routines and variables, and
      nothing else.
  dialogue_api.py list HEADER...
      Prints the declarations, one a line, as the SYNOPSIS writes them.
"""
import os
import re
import subprocess
import sys


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


class Statement:
    def __init__(self, text, line, header):
        self.text = text.strip()
        self.line = line  # 1-based line of its first character
        self.header = header
        head = self.text.split("{", 1)[0]
        kind_match = re.match(r"(template\s*<[^>]*>\s*)?(namespace|struct|class|enum class|enum|using)\b",
                              self.text)
        self.kind = kind_match.group(2) if kind_match else ("function" if "(" in head.split("=", 1)[0]
                                                            else "variable")
        self.canonical = canonical(self)
        self.name = name_of(self)


def statements(text, header="", top_scope=1):
    """The declarations at namespace scope of C++ text (comments and
    preprocessor lines gone). Headers hold them inside namespace talvenik
    (top_scope 1), the SYNOPSIS bare (0); a namespace nested in that scope is
    one statement."""
    code = "\n".join("" if l.lstrip().startswith("#") else l for l in strip_comments(text).split("\n"))
    found = []
    depth = 0  # braces open inside the current statement
    scope = 0  # namespace blocks open around it
    start = None
    i = 0
    while i < len(code):
        c = code[i]
        if start is None:
            if c.isspace():
                i += 1
                continue
            m = re.match(r"namespace\s+[\w:]+\s*\{", code[i:])
            if c == "}" and scope > 0:
                scope -= 1
                i += 1
                continue
            if m and scope < top_scope:
                scope += 1
                i += m.end()
                continue
            start = i
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                text = code[start:i + 1]
                head = text.split("{", 1)[0]
                is_function = "(" in head.split("=", 1)[0] and not re.match(r"\s*(struct|class|enum)\b", head)
                if is_function or text.lstrip().startswith("namespace"):
                    found.append(Statement(text, code.count("\n", 0, start) + 1, header))
                    start = None
        elif c == ";" and depth == 0:
            found.append(Statement(code[start:i + 1], code.count("\n", 0, start) + 1, header))
            start = None
        i += 1
    return found


def squeeze(text):
    text = re.sub(r"\s+", " ", text).strip()
    return re.sub(r"\s*([^\w\s])\s*", r"\1", text)


def canonical(s):
    text = s.text
    if s.kind == "function":
        text = re.sub(r"^(\[\[\w+\]\]\s*)?inline\s+", r"\1", text)
        text = text.split("{", 1)[0].rstrip() + ";" if text.endswith("}") else text
    elif s.kind in ("struct", "class") and "{" in text:
        text = text.split("{", 1)[0].rstrip() + ";"
    elif s.kind == "variable":
        text = re.sub(r"^inline\s+", "", text)
        text = re.sub(r"^(.*&\s*\w+)\s*=.*;$", r"\1;", text, flags=re.S)
        # A text constant's value (the version) is the header's to say.
        text = re.sub(r'\s*=\s*"[^"]*"\s*;$', ";", text)
    return squeeze(text)


def name_of(s):
    head = s.text.split("{", 1)[0]
    if s.kind == "function":
        return re.search(r"(~?\w+)\s*\(", head).group(1)
    if s.kind in ("namespace", "struct", "class", "enum class", "enum"):
        return re.search(r"(?:namespace|struct|class|enum)\s+(\w+)\s*(?::[^{;]*)?[{;]?\s*$", head).group(1)
    if s.kind == "using":
        return re.match(r"using\s+(\w+)", s.text).group(1)
    return re.search(r"(\w+)\s*(?:=|;|\[|\{)", s.text).group(1)


def header_statements(paths):
    result = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            result.extend(statements(f.read(), path))
    return result


def commented(statement, lines):
    """A comment on the line before the declaration, or at the end of its first line."""
    first = lines[statement.line - 1]
    if "//" in first:
        return True
    before = lines[statement.line - 2].strip() if statement.line >= 2 else ""
    return before.startswith("//") or before.endswith("*/")


def header_for(include, headers):
    matches = [h for h in headers if h == include or h.endswith("/" + include)]
    return matches[0] if len(matches) == 1 else None


def synopsis(page, headers):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    section = re.search(r"^# SYNOPSIS\n(.*?)^# ", text, flags=re.M | re.S)
    if not section:
        return ["no SYNOPSIS section"]
    rest = text[section.end():]
    problems = []
    listed = set()
    for block in re.findall(r"```\n(.*?)```", section.group(1), flags=re.S):
        header = None
        pieces = []
        for line in block.split("\n"):
            m = re.match(r'\s*#include\s*[<"]([^>"]+)[>"]', line)
            if m:
                header = header_for(m.group(1), headers)
                if header is None:
                    problems.append("the SYNOPSIS includes %s, which is no installed header" % m.group(1))
                pieces.append((header, ""))
            elif pieces:
                pieces[-1] = (pieces[-1][0], pieces[-1][1] + line + "\n")
        for header, code in pieces:
            for s in statements(code, header, top_scope=0):
                listed.add((header, s.canonical))
    declared = header_statements(headers)
    file_lines = {}
    for s in declared:
        if s.header not in file_lines:
            with open(s.header, encoding="utf-8") as f:
                file_lines[s.header] = f.read().split("\n")
        if (s.header, s.canonical) not in listed:
            problems.append("%s declares, the SYNOPSIS lacks: %s" % (s.header, s.canonical))
        if not commented(s, file_lines[s.header]):
            problems.append("%s:%d: %s has no comment" % (s.header, s.line, s.name))
        if not re.search(r"\*%s\*" % re.escape(s.name), rest):
            problems.append("the page has no entry for *%s* (%s)" % (s.name, s.header))
    known = {(s.header, s.canonical) for s in declared}
    for header, decl in sorted(listed, key=str):
        if (header, decl) not in known and header is not None:
            problems.append("the SYNOPSIS declares, %s lacks: %s" % (header, decl))
    classes = {}
    for s in declared:
        if s.kind not in ("struct", "class"):
            continue
        classes[s.name] = {m.name for m in members(s)}
        for m in members(s):
            entries = [r"\*%s::%s\*" % (re.escape(s.name), re.escape(m.name))]
            if m.name == s.name:
                entries.append(r"\*%s\*\(" % re.escape(s.name))
            if not any(re.search(e, rest) for e in entries):
                problems.append("the page has no entry for *%s::%s* (%s)" % (s.name, m.name, s.header))
            if not member_commented(m, file_lines[s.header]):
                problems.append("%s:%d: %s::%s has no comment" % (s.header, m.line, s.name, m.name))
    for owner, member in sorted(set(re.findall(r"\*(\w+)::(operator [^*]+|~?\w+)\*", rest))):
        if owner in classes and member not in classes[owner]:
            problems.append("the page names *%s::%s*, which is no public member of %s" %
                            (owner, member, owner))
    return problems


class Member:
    def __init__(self, name, line):
        self.name = name
        self.line = line  # 1-based line in its header


def members(statement):
    """The public members of a struct or class: routines (constructors by the
    class's name, conversions as "operator T") and data, each with its line."""
    text = statement.text
    open_at = text.find("{")
    close_at = text.rfind("}")
    if open_at < 0 or close_at < open_at:
        return []
    body = list(text[open_at + 1:close_at])
    # Member bodies and initialisers blanked out, their places kept.
    depth = 0
    for i, c in enumerate(body):
        if c == "{":
            depth += 1
            if depth == 1:
                body[i] = ";"
                continue
        elif c == "}":
            depth -= 1
            if depth == 0:
                body[i] = " "
                continue
        if depth > 0 and c != "\n":
            body[i] = " "
    body = "".join(body)
    first_line = statement.line + text.count("\n", 0, open_at + 1)
    public = statement.kind == "struct"
    found = []
    at = 0
    for part in re.split(r"(;|\b(?:public|private|protected)\s*:)", body):
        start = at
        at += len(part)
        access = re.match(r"(public|private|protected)\s*:", part)
        if access:
            public = access.group(1) == "public"
            continue
        declaration = part.strip()
        if not public or not declaration or declaration == ";":
            continue
        line = first_line + body.count("\n", 0, start + len(part) - len(part.lstrip()))
        head = declaration.split("=", 1)[0]
        if "(" in head:
            m = re.search(r"(operator\s*[^()]*?|~?\w+)\s*\(", head)
            name = re.sub(r"\s+", " ", m.group(1)).strip()
            if name.startswith("~"):
                continue
        else:
            m = re.search(r"(\w+)\s*(?:\[[^\]]*\])?\s*$", head)
            name = m.group(1)
        found.append(Member(name, line))
    return found


def member_commented(member, lines):
    """A comment at the end of its line, or above it: on the line before, or
    over the run of declarations it stands in."""
    if "//" in lines[member.line - 1]:
        return True
    i = member.line - 2
    while i >= 0:
        line = lines[i].strip()
        if line.startswith("//") or line.endswith("*/"):
            return True
        if not line or line.endswith("{") or line.endswith(":"):
            return False
        i -= 1
    return False


def public_members(statement):
    """Qualified names of a class's public member routines."""
    body = statement.text.split("{", 1)[1].rsplit("}", 1)[0]
    # Member bodies out of the way: only the declarations' heads are left.
    while True:
        flat = re.sub(r"\{[^{}]*\}", ";", body)
        if flat == body:
            break
        body = flat
    public = statement.kind == "struct"
    names = set()
    for part in re.split(r"\b(public|private|protected)\s*:", body):
        if part in ("public", "private", "protected"):
            public = part == "public"
            continue
        if public:
            names.update(re.findall(r"(~?\w+)\s*\(", part))
    return {"talvenik::%s::%s" % (statement.name, n) for n in names}


def exports(library, headers):
    declared = header_statements(headers)
    allowed = set()
    needed = set()
    for s in declared:
        qualified = "talvenik::" + s.name
        if s.kind == "function" or s.kind == "variable":
            allowed.add(qualified)
            defined_here = s.text.endswith("}") or s.text.startswith("inline") or "constexpr" in s.text
            if not defined_here:
                needed.add(qualified)
        elif s.kind in ("struct", "class"):
            members = public_members(s)
            allowed.update(members)
            allowed.add(qualified)  # its typeinfo and vtable
    listing = subprocess.run(["nm", "-DC", "--defined-only", library], check=True,
                             capture_output=True, text=True).stdout
    problems = []
    exported = set()
    for line in listing.splitlines():
        parts = line.split(None, 2)
        if len(parts) < 3 or parts[1] == "A":  # the version node
            continue
        symbol = re.sub(r"^(typeinfo name for|typeinfo for|vtable for) ", "", parts[2])
        symbol = re.sub(r"@.*$", "", symbol)
        name = re.sub(r"\[abi:\w+\]", "", symbol.split("(", 1)[0])
        exported.add(name)
        if name not in allowed:
            problems.append("exported, but no installed header declares it: " + parts[2])
    for name in sorted(needed - exported):
        problems.append("declared, but not exported: " + name)
    return problems


def page_problems(page, examples, headers):
    problems = []
    with open(page, encoding="utf-8") as f:
        text = f.read()
    in_code = False
    previous = ""
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("```"):
            in_code = not in_code
        elif not in_code and line.startswith("\t") and line.strip().startswith("- ") and previous.strip():
            problems.append("%s:%d: a line of an entry starts with \"- \", a list item: %s" %
                            (page, number, line.strip()))
        previous = line
    section = re.search(r"^# EXAMPLES\n(.*?)^# ", text, flags=re.M | re.S)
    named = set(re.findall(r"_([\w.]+\.cpp)_", section.group(1))) if section else set()
    there = {name for name in os.listdir(examples) if name.endswith(".cpp")}
    for name in sorted(there - named):
        problems.append("EXAMPLES does not name %s" % name)
    for name in sorted(named - there):
        problems.append("EXAMPLES names %s, which is no example" % name)
    for name in sorted(there):
        with open(os.path.join(examples, name), encoding="utf-8") as f:
            code = strip_comments(f.read())
        calls = len(re.findall(r"\bterminal_init\s*\(", code))
        # A test's SetUp runs before each test.
        set_up = re.search(r"\bvoid\s+SetUp\s*\(\s*\)[^{;]*\{", code)
        if set_up:
            depth, end = 1, set_up.end()
            while depth and end < len(code):
                depth += {"{": 1, "}": -1}.get(code[end], 0)
                end += 1
            if re.search(r"\bterminal_init\s*\(", code[set_up.end():end]):
                problems.append("%s calls terminal_init in SetUp, before every test, where a "
                                "program calls it once" % name)
                continue
        if calls != 1:
            problems.append("%s calls terminal_init %d times, where a program calls it once" %
                            (name, calls))
    installed = {os.path.basename(h) for h in headers}
    for header in headers:
        with open(header, encoding="utf-8") as f:
            for number, line in enumerate(f.read().split("\n"), 1):
                comment = line.split("//", 1)[1] if "//" in line else ""
                for named_header in re.findall(r"([\w/]+\.hpp)", comment):
                    folder, _, base = named_header.rpartition("/")
                    if base not in installed or folder not in ("", "talvenik"):
                        problems.append("%s:%d: the comment names %s, which is not installed" %
                                        (header, number, named_header))
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    command, rest = argv[1], argv[2:]
    if command == "list":
        for s in header_statements(rest):
            print("%s: %s" % (s.header, s.canonical))
        return 0
    if command == "synopsis":
        problems = synopsis(rest[0], rest[1:])
    elif command == "page":
        problems = page_problems(rest[0], rest[1], rest[2:])
    else:
        problems = exports(rest[0], rest[1:])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
