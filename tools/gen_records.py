#!/usr/bin/env python3
"""Generates the web API record classes from src/ketrion_generated/schema/*.json.

Usage: gen_records.py SCHEMA_DIR OUT_DIR

Writes, into OUT_DIR only:
  include/ketrion_generated/model/<snake>.h   one header per record, union or enum
  src/model/<snake>.cpp                       one source per record, union or enum
  src/dom_readers.h                           reader declarations (internal)
  src/registry.cpp                            the serializer registry's table
  include/ketrion_generated/models.h          every header at once
  samples/minimal_samples.inc                 a minimal JSON form of every record (tests)
  sources.txt                                 the list of generated sources, for CMake
Files are rewritten only when their text changes, so builds stay incremental.
"""

import json
import os
import re
import sys

CPP_RESERVED = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
    "class", "const", "constexpr", "continue", "default", "delete", "do", "double", "else",
    "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr",
    "operator", "or", "private", "protected", "public", "register", "return", "short",
    "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "while", "xor",
    # Windows headers define these as macros.
    "small", "near", "far", "interface", "min", "max", "ERROR", "IN", "OUT",
}
# Members of every generated record class; a field may not take these names.
RECORD_MEMBERS = {
    "toBuilder", "create", "fromJson", "fromJsonValue", "wireName", "hashCode", "equals",
    "writeJson", "writeText", "toString", "toJson", "kWireName", "Builder", "replace",
    "update", "build", "alternatives",
}
SCALARS = {"string": "std::string", "int": "int64_t", "bool": "bool", "json": "JsonValue"}
SCALAR_NAMES = {"string": "String", "int": "int", "bool": "bool", "json": "JsonValue"}


def fail(msg):
    sys.stderr.write("gen_records: " + msg + "\n")
    sys.exit(1)


def snake(name):
    s = re.sub(r"(?<=[a-z0-9])([A-Z])", r"_\1", name)
    s = re.sub(r"(?<=[A-Z])([A-Z][a-z])", r"_\1", s)
    return s.lower()


def field_name_from_key(key):
    k = key.lstrip("_")
    parts = k.split("_")
    out = parts[0][:1].lower() + parts[0][1:]
    for p in parts[1:]:
        out += p[:1].upper() + p[1:]
    return out


def cpp_ident(name):
    return name + "_" if name in CPP_RESERVED else name


def byte_key(s):
    return s.encode("utf-8")


class Type:
    def __init__(self, text, schema):
        self.text = text
        m = re.fullmatch(r"(list|map)<(.+)>", text)
        if m:
            self.kind = m.group(1)
            self.item = Type(m.group(2), schema)
        elif text in SCALARS:
            self.kind = "json" if text == "json" else "scalar"
            self.item = None
        elif text in schema.enums:
            self.kind = "enum"
            self.item = None
        elif text in schema.records or text in schema.unions:
            self.kind = "record"
            self.item = None
        else:
            fail("unknown type " + text)

    def cpp(self):
        if self.kind in ("scalar", "json"):
            return SCALARS[self.text]
        if self.kind == "enum":
            return self.text
        if self.kind == "record":
            return "std::shared_ptr<const %s>" % self.text
        if self.kind == "list":
            return "List<%s>" % self.item.cpp()
        return "Map<%s>" % self.item.cpp()

    def reg_name(self):
        if self.kind in ("scalar", "json"):
            return SCALAR_NAMES[self.text]
        if self.kind in ("enum", "record"):
            return self.text
        if self.kind == "list":
            return "List<%s>" % self.item.reg_name()
        return "Map<String, %s>" % self.item.reg_name()

    def builder(self):
        if self.kind == "record":
            return self.text + "Builder"
        if self.kind == "list":
            return "ListBuilder<%s>" % self.item.cpp()
        if self.kind == "map":
            return "MapBuilder<%s>" % self.item.cpp()
        return None

    def named_types(self):
        if self.kind in ("enum", "record"):
            return [self.text]
        if self.item:
            return self.item.named_types()
        return []

    def has_slot(self):
        return self.kind in ("record", "list", "map")


def today_path(owner, text):
    path = text.split(".") if isinstance(text, str) else []
    if not path or not all(path):
        fail("%s: bad path %r" % (owner, text))
    return path


class Field:
    def __init__(self, owner, d, schema):
        for k in d:
            if k not in ("key", "name", "cpp", "type", "presence", "default", "today", "confine"):
                fail("%s: unknown field attribute %s" % (owner, k))
        self.key = d["key"]
        self.name = d.get("name") or field_name_from_key(self.key)
        self.cpp = d.get("cpp") or cpp_ident(self.name)
        if self.cpp in RECORD_MEMBERS:
            self.cpp += "_"  # like a keyword: the JSON key and texts keep the name
        self.type = Type(d["type"], schema)
        presence = d.get("presence")
        if presence not in ("required", "optional"):
            fail("%s.%s: presence must be required or optional" % (owner, self.name))
        self.required = presence == "required"
        self.has_default = "default" in d
        self.default = d.get("default")
        if self.has_default and self.type.kind not in ("scalar", "enum"):
            fail("%s.%s: only scalars and enums take presets" % (owner, self.name))
        # One element the service sends in a shape not known here (a kind, an
        # enum value or a required key): a list skips that item, an optional
        # record is left unset; the rest of the answer reads.
        self.confine = bool(d.get("confine"))
        if self.confine and self.type.kind != "list" and not (self.type.kind == "record" and not self.required):
            fail("%s.%s: only a list or an optional record is confined" % (owner, self.name))
        # Where today's service sends the value when the key above is absent:
        # a dotted path in the same object, or for a nested record a path per
        # key of that record. Read only, never written.
        self.today = d.get("today")
        if isinstance(self.today, str):
            self.today = today_path(owner, self.today)
        elif isinstance(self.today, dict):
            if self.type.kind != "record" or self.type.text not in schema.records:
                fail("%s.%s: only a nested record takes today's paths per key" % (owner, self.name))
            self.today = {k: today_path(owner, v) for k, v in self.today.items()}
        elif self.today is not None:
            fail("%s.%s: today must be a path or a map of paths" % (owner, self.name))

    def read_expr(self, src, owner):
        """How the member loop reads this field's value from src."""
        if self.confine and self.type.kind == "list":
            return "dom::readSkipping<%s>(%s)" % (self.type.item.cpp(), src)
        if self.confine:
            return "dom::readOrNone<%s>(%s)" % (self.type.text, src)
        if self.type.kind == "enum" and not self.required:
            # A value not known here reads as none: the field is only carried.
            return "dom::readKnown(%s, dom::Tag<%s>{}, \"%s.%s\")" % (src, self.type.text, owner, self.name)
        return "dom::read<%s>(%s)" % (self.type.cpp(), src)

    def storage(self):
        t = self.type.cpp()
        if self.type.kind == "record":
            return t
        return t if self.required else "std::optional<%s>" % t

    def slot(self):
        if self.type.has_slot():
            if self.type.kind == "record":
                return "Slot<std::shared_ptr<const %s>, %s>" % (self.type.text, self.type.builder())
            return "Slot<%s, %s>" % (self.type.cpp(), self.type.builder())
        return "std::optional<%s>" % self.type.cpp()

    def default_expr(self, schema):
        v = self.default
        if self.type.kind == "enum":
            enum = schema.enums[self.type.text]
            for val in enum["values"]:
                if v in (val["name"], val["wire"]):
                    return "%s::%s" % (self.type.text, val["cpp"])
            fail("unknown preset %r for enum %s" % (v, self.type.text))
        if self.type.text == "string":
            return json.dumps(v)
        if self.type.text == "bool":
            return "true" if v else "false"
        if self.type.text == "int":
            return "int64_t{%d}" % int(v)
        fail("bad preset")


class Schema:
    def __init__(self, schema_dir):
        self.records = {}
        self.unions = {}
        self.enums = {}
        self.sources = []
        raw = []
        for fn in sorted(os.listdir(schema_dir)):
            if not fn.endswith(".json"):
                continue
            path = os.path.join(schema_dir, fn)
            self.sources.append(path)
            with open(path, encoding="utf-8") as f:
                try:
                    d = json.load(f)
                except ValueError as e:
                    fail("%s: %s" % (fn, e))
            for k in d:
                if k not in ("records", "unions", "enums", "collections", "comment"):
                    fail("%s: unknown section %s" % (fn, k))
            raw.append((fn, d))
        names = set()

        def claim(n, fn):
            if n in names:
                fail("%s: %s is declared twice" % (fn, n))
            names.add(n)

        for fn, d in raw:
            for e in d.get("enums", []):
                claim(e["name"], fn)
                for v in e["values"]:
                    v.setdefault("cpp", cpp_ident(v["name"]))
                self.enums[e["name"]] = e
            for u in d.get("unions", []):
                claim(u["name"], fn)
                for k in u:
                    if k not in ("name", "discriminator", "alternatives", "comment"):
                        fail("%s: unknown union attribute %s of %s" % (fn, k, u["name"]))
                self.unions[u["name"]] = u
            for r in d.get("records", []):
                claim(r["name"], fn)
                self.records[r["name"]] = r
        self.extra_collections = []
        for fn, d in raw:
            self.extra_collections += d.get("collections", [])
        for name, r in self.records.items():
            r["fieldObjs"] = [Field(name, f, self) for f in r["fields"]]
            keys = [f.key for f in r["fieldObjs"]]
            if keys != sorted(keys, key=byte_key):
                fail("%s: keys are not in byte order: %s" % (name, keys))
            if len(set(keys)) != len(keys):
                fail("%s: a key is declared twice" % name)
        for name, r in self.records.items():
            by_key = {f.key: f for f in r["fieldObjs"]}
            for f in r["fieldObjs"]:
                if isinstance(f.today, dict):
                    inner = {g.key: g for g in self.records[f.type.text]["fieldObjs"]}
                    for k in f.today:
                        if k not in inner:
                            fail("%s.%s: today's key %s is not a key of %s" % (name, f.name, k, f.type.text))
            # A kind that stands for no record (an account that is gone) reads
            # with these presets for the keys its answer leaves out.
            kinds = r.get("kind_presets", {})
            if kinds:
                kind = by_key.get("__typename")
                if not kind or kind.type.kind != "enum":
                    fail("%s: kind presets need a __typename enum" % name)
                wires = [v["wire"] for v in self.enums[kind.type.text]["values"]]
                for wire, presets in kinds.items():
                    if wire not in wires:
                        fail("%s: unknown kind %s" % (name, wire))
                    for k in presets:
                        if k not in by_key or by_key[k].type.text != "string" or not by_key[k].required:
                            fail("%s: kind preset %s must be a required string" % (name, k))
        for name, u in self.unions.items():
            alts = u["alternatives"]
            if alts != sorted(alts, key=byte_key):
                fail("%s: alternatives are not in byte order" % name)
            for a in alts:
                if a not in self.records:
                    fail("%s: alternative %s is not a record" % (name, a))

    def all_names(self):
        return sorted(list(self.records) + list(self.unions) + list(self.enums), key=byte_key)

    def collections(self):
        found = {}

        def walk(t):
            if t.kind in ("list", "map"):
                found[t.reg_name()] = t
                walk(t.item)

        for r in self.records.values():
            for f in r["fieldObjs"]:
                walk(f.type)
        for text in self.extra_collections:
            t = Type(text, self)
            found[t.reg_name()] = t
        return [found[k] for k in sorted(found, key=byte_key)]


def header_for(name):
    return "ketrion_generated/model/%s.h" % snake(name)


HEADER_PRELUDE = """// Generated from the record schema. Do not edit.
#pragma once

#include "ketrion_generated/runtime/record_support.h"
"""


def gen_enum(e):
    name = e["name"]
    vals = e["values"]
    h = [HEADER_PRELUDE, "namespace ketrion_generated {\n"]
    h.append("enum class %s : uint8_t {" % name)
    for v in vals:
        h.append("  %s," % v["cpp"])
    h.append("};\n")
    h.append("std::string_view wireValue(%s v);" % name)
    h.append("std::string_view valueName(%s v);" % name)
    h.append("template <>\n%s valueOf<%s>(std::string_view name);" % (name, name))
    h.append("inline std::string_view enumWireName(%s) { return \"%s\"; }" % (name, name))
    h.append("\n}  // namespace ketrion_generated\n")

    c = ["// Generated from the record schema. Do not edit.",
         '#include "%s"\n' % header_for(name), '#include "dom_readers.h"\n',
         "namespace ketrion_generated {\n"]
    c.append("namespace {\nstruct %sTable {\n  %s value;\n  std::string_view wire;\n  std::string_view name;\n};" % (name, name))
    c.append("constexpr %sTable k%sTable[] = {" % (name, name))
    for v in vals:
        c.append("    {%s::%s, %s, %s}," % (name, v["cpp"], json.dumps(v["wire"]), json.dumps(v["name"])))
    c.append("};\n}  // namespace\n")
    c.append("std::string_view wireValue(%s v) { return k%sTable[static_cast<size_t>(v)].wire; }" % (name, name))
    c.append("std::string_view valueName(%s v) { return k%sTable[static_cast<size_t>(v)].name; }\n" % (name, name))
    c.append("template <>\n%s valueOf<%s>(std::string_view name) {" % (name, name))
    c.append("  for (auto& row : k%sTable)\n    if (row.name == name) return row.value;" % name)
    c.append("  throw InvalidArgumentError(name);\n}\n")
    c.append("namespace dom {\n%s readValue(Element e, Tag<%s>) {" % (name, name))
    c.append("  std::string_view s;")
    c.append("  if (e.get_string().get(s)) {")
    c.append("    throw DeserializationError(\"%s\", InvalidArgumentError(\"\").what());\n  }" % name)
    c.append("  for (auto& row : k%sTable)\n    if (row.wire == s) return row.value;" % name)
    c.append("  try {\n    return valueOf<%s>(s);" % name)
    c.append("  } catch (const std::exception& err) {\n    throw DeserializationError(\"%s\", err.what());\n  }\n}" % name)
    c.append("std::optional<%s> readKnown(Element e, Tag<%s>, std::string_view field) {" % (name, name))
    c.append("  std::string_view s;")
    c.append("  if (e.get_string().get(s)) return readValue(e, Tag<%s>{});" % name)
    c.append("  for (auto& row : k%sTable)\n    if (row.wire == s) return row.value;" % name)
    c.append("  for (auto& row : k%sTable)\n    if (row.name == s) return row.value;" % name)
    c.append("  noteSkipped(field, unknownValueOf(\"%s\", s));\n  return std::nullopt;\n}" % name)
    c.append("}  // namespace dom\n")
    c.append("}  // namespace ketrion_generated")
    return "\n".join(h), "\n".join(c)


def includes_for(types, own):
    inc = set()
    for t in types:
        if t != own:
            inc.add(t)
    return inc


def source_prelude(name, includes):
    c = ["// Generated from the record schema. Do not edit.",
         '#include "%s"\n' % header_for(name)]
    for o in includes:
        c.append('#include "%s"' % header_for(o))
    c.append('#include "dom_readers.h"\n')
    c.append("namespace ketrion_generated {\n")
    return c


def common_members(name):
    """The factory, JSON entry points, toBuilder and equals of records and unions alike."""
    b = name + "Builder"
    c = ["std::shared_ptr<const %s> %s::create(const std::function<void(%s&)>& updates) {" % (name, name, b),
         "  %s b;\n  if (updates) updates(b);\n  return b.build();\n}\n" % b,
         "std::shared_ptr<const %s> %s::fromJson(std::string_view json) {" % (name, name),
         "  return dom::readTop<%s>(json);\n}\n" % name,
         "std::shared_ptr<const %s> %s::fromJsonValue(const JsonValue& json) {" % (name, name),
         "  return fromJson(json.toJson());\n}\n",
         "%s %s::toBuilder() const { return %s(shared_from_this()); }\n" % (b, name, b),
         "bool %s::equals(const Record& other) const {" % name,
         "  auto* o = dynamic_cast<const %s*>(&other);\n  return o && *this == *o;\n}\n" % name]
    return c


def seen_bits_of(fields):
    """Bits of the required scalars without presets: the direct reader marks
    each one it reads, for a record field has no empty state."""
    bits = {}
    for f in fields:
        if not f.type.has_slot() and f.required and not f.has_default:
            bits[f.key] = "uint64_t{1} << %d" % len(bits)
    if len(bits) > 64:
        fail("more than 64 required scalars without presets")
    return bits


def seen_mark(f, seen_bits, seen="seen"):
    """Marks field f as read, where it is a required scalar without preset."""
    return " %s |= %s;" % (seen, seen_bits[f.key]) if f.key in seen_bits else ""


def direct_assign(f, expr, seen_bits, record="x", seen="seen"):
    """Sets field f of the record under construction."""
    return "%s.%s_ = %s;%s" % (record, f.cpp, expr, seen_mark(f, seen_bits, seen))


def direct_is_set(f, seen_bits):
    if f.key in seen_bits:
        return "(seen & (%s)) != 0" % seen_bits[f.key]
    if f.type.kind == "record":
        return "x.%s_ != nullptr" % f.cpp
    if f.required:
        return "true"
    return "x.%s_.has_value()" % f.cpp


def today_reads(r, schema, seen_bits):
    """How a reader takes today's keys. Returns what it keeps of the members
    (key: [variable, whether the value is kept or only its presence]), the
    reads it runs in the member loop per key, the members of its Today state,
    the reads it runs after the loop (today's keys where the record's own key
    is absent, then the presets of the record's kind) and its helpers."""
    fields = r["fieldObjs"]
    stash = {}
    in_loop = {}  # key: code run in the member loop for it
    state = []
    after = []
    helpers = []
    walks = 0

    def var(key, value=True):
        if key not in stash:
            stash[key] = ["t.today%d" % len(stash), False]
        stash[key][1] |= value
        return stash[key][0]

    def steps(rest):
        return " && ".join("dom::step(v, %s)" % json.dumps(k) for k in rest)

    for f in fields:
        if f.today is None:
            continue
        if isinstance(f.today, list):
            own = var(f.key, False)
            first = var(f.today[0])
            take = direct_assign(f, "dom::read<%s>(v)" % f.type.cpp(), seen_bits)
            after.append("    if (!%sHas && %sHas) {\n      dom::Element v = %s;" % (own, first, first))
            if len(f.today) > 1:
                take = "if (%s) {\n        %s\n      }" % (steps(f.today[1:]), take)
            after.append("      %s\n    }" % take)
            continue
        # The nested record is made when the member loop meets the first of
        # today's objects, and each is read into it there; the record's own
        # key, when present too, is read over them after the loop so that its
        # keys win.
        own = var(f.key)
        nt = f.type.text
        inner_records = schema.records[nt]["fieldObjs"]
        inner = {g.key: g for g in inner_records}
        inner_bits = seen_bits_of(inner_records)
        state.append("    std::shared_ptr<%s> %s;" % (nt, f.cpp))
        state.append("    uint64_t %sSeen = 0;" % f.cpp)
        state.append("    %s& %sToday() {" % (nt, f.cpp))
        state.append("      if (!%s) %s = dom::startRecord(dom::Tag<%s>{});" % (f.cpp, f.cpp, nt))
        state.append("      return *%s;\n    }" % f.cpp)
        groups = {}
        for k, path in f.today.items():
            groups.setdefault(path[0], []).append((k, path[1:]))
        for first, entries in groups.items():
            code = in_loop.setdefault(first, [])
            for k, rest in entries:
                if not rest:
                    code.append(direct_assign(inner[k], "dom::read<%s>(member.value)" % inner[k].type.cpp(),
                                              inner_bits, "t.%sToday()" % f.cpp, "t.%sSeen" % f.cpp))
            parts = [e for e in entries if e[1]]
            if not parts:
                continue
            fn = "walk%d" % walks
            walks += 1
            code.append("%s(t.%sToday(), t.%sSeen, member.value);" % (fn, f.cpp, f.cpp))
            # Out of line: inlined, the walks made the reader too large for
            # the compiler to inline the parser's own small steps into it.
            helpers.append("  [[gnu::noinline]] static void %s(%s& n, [[maybe_unused]] uint64_t& seen,\n"
                           "                                     dom::Element e) {" % (fn, nt))
            helpers.append("    dom::Object o;\n    if (e.get_object().get(o)) return;")
            helpers.append("    for (auto m : o) {\n      if (m.value.is_null()) continue;")
            helpers.append("      std::string_view k = m.key;")
            for k, rest in parts:
                g = inner[k]
                helpers.append("      if (k == %s) {" % json.dumps(rest[0]))
                if len(rest) > 1:
                    helpers.append("        dom::Element v = m.value;")
                    take = "if (%s) {\n          %s\n        }" % (
                        steps(rest[1:]), direct_assign(g, "dom::read<%s>(v)" % g.type.cpp(), inner_bits, "n"))
                else:
                    take = direct_assign(g, "dom::read<%s>(m.value)" % g.type.cpp(), inner_bits, "n")
                helpers.append("        %s\n        continue;\n      }" % take)
            helpers.append("    }\n  }")
        after.append("    if (t.%s) {" % f.cpp)
        after.append("      if (%sHas) dom::readMembers(%s, *t.%s, t.%sSeen);" % (own, own, f.cpp, f.cpp))
        after.append("      x.%s_ = dom::finishRecord(std::move(t.%s), t.%sSeen);\n    }" % (f.cpp, f.cpp, f.cpp))
    kinds = r.get("kind_presets", {})
    if kinds:
        kind = next(f for f in fields if f.key == "__typename")
        by_key = {f.key: f for f in fields}
        for wire, presets in kinds.items():
            val = next(v for v in schema.enums[kind.type.text]["values"] if v["wire"] == wire)
            after.append("    if (%s && x.%s_ == %s::%s) {" % (direct_is_set(kind, seen_bits), kind.cpp, kind.type.text, val["cpp"]))
            for k, v in presets.items():
                g = by_key[k]
                after.append("      if (!(%s)) {\n        %s\n      }" % (direct_is_set(g, seen_bits), direct_assign(g, json.dumps(v), seen_bits)))
            after.append("    }")
    return stash, in_loop, state, after, helpers


def today_targets(schema):
    """The records filled from today's keys, each with the records that fill it."""
    out = {}
    for name, r in schema.records.items():
        for f in r["fieldObjs"]:
            if isinstance(f.today, dict):
                out.setdefault(f.type.text, set()).add(name)
    return out


def today_types(r, schema):
    """The records a reader fills from today's keys inside a nested record."""
    out = set()
    for f in r["fieldObjs"]:
        if isinstance(f.today, dict):
            inner = {g.key: g for g in schema.records[f.type.text]["fieldObjs"]}
            for k in f.today:
                out.update(n for n in inner[k].type.named_types() if n not in schema.enums)
    return out


def gen_record(r, schema):
    name = r["name"]
    fields = r["fieldObjs"]
    b = name + "Builder"
    named = set()
    for f in fields:
        named.update(f.type.named_types())
    enums = sorted(n for n in named if n in schema.enums)
    others = sorted(n for n in named if n not in schema.enums and n != name)

    h = [HEADER_PRELUDE]
    for e in enums:
        h.append('#include "%s"' % header_for(e))
    h.append("\nnamespace ketrion_generated {\n")
    for o in others:
        h.append("class %s;\nclass %sBuilder;" % (o, o))
    h.append("class %s;\n" % b)
    doc = r.get("doc")
    if doc:
        h.append("// " + doc)
    h.append("class %s final : public Record, public std::enable_shared_from_this<%s> {" % (name, name))
    h.append(" public:")
    h.append("  using Builder = %s;" % b)
    h.append("  static constexpr std::string_view kWireName = \"%s\";\n" % name)
    h.append("  struct Private {};")
    h.append("  explicit %s(Private) {}\n" % name)
    h.append("  // A new builder with presets, the update applied, then built.")
    h.append("  static std::shared_ptr<const %s> create(const std::function<void(%s&)>& updates = {});" % (name, b))
    h.append("  static std::shared_ptr<const %s> fromJson(std::string_view json);" % name)
    h.append("  static std::shared_ptr<const %s> fromJsonValue(const JsonValue& json);" % name)
    h.append("  %s toBuilder() const;\n" % b)
    for f in fields:
        h.append("  const %s& %s() const { return %s_; }" % (f.storage(), f.cpp, f.cpp))
    h.append("")
    h.append("  std::string_view wireName() const override { return kWireName; }")
    h.append("  uint32_t hashCode() const override;")
    h.append("  bool equals(const Record& other) const override;")
    h.append("  bool operator==(const %s& other) const;" % name)
    h.append("  void writeJson(JsonWriter& out) const override;")
    h.append("  void writeText(TextWriter& out) const override;\n")
    h.append(" private:")
    h.append("  friend class %s;" % b)
    h.append("  friend struct %sAccess;" % name)
    for filler in sorted(today_targets(schema).get(name, ())):
        h.append("  friend struct %sAccess;" % filler)
    for f in fields:
        h.append("  %s %s_{};" % (f.storage(), f.cpp))
    h.append("};\n")

    h.append("class %s {" % b)
    h.append(" public:")
    h.append("  %s();" % b)
    h.append("  explicit %s(std::shared_ptr<const %s> held);" % (b, name))
    h.append("  %s(%s&&) noexcept;" % (b, b))
    h.append("  %s& operator=(%s&&) noexcept;" % (b, b))
    h.append("  %s(const %s&) = delete;" % (b, b))
    h.append("  %s& operator=(const %s&) = delete;" % (b, b))
    h.append("  ~%s();\n" % b)
    for f in fields:
        if f.type.has_slot():
            bt = f.type.builder()
            h.append("  %s& %s();" % (bt, f.cpp))
            h.append("  %s& %s(std::shared_ptr<%s> value);" % (b, f.cpp, bt))
        else:
            t = f.type.cpp()
            h.append("  const std::optional<%s>& %s() {\n    edit();\n    return %s_;\n  }" % (t, f.cpp, f.cpp))
            h.append("  %s& %s(std::optional<%s> value) {\n    edit();\n    %s_ = std::move(value);\n    return *this;\n  }" % (b, f.cpp, t, f.cpp))
    h.append("")
    h.append("  %s& replace(std::shared_ptr<const %s> record);" % (b, name))
    h.append("  %s& update(const std::function<void(%s&)>& updates);" % (b, b))
    h.append("  std::shared_ptr<const %s> build();\n" % name)
    h.append(" private:")
    h.append("  friend struct %sAccess;" % name)
    h.append("  void edit();")
    h.append("  void presets();")
    h.append("  void buildNestedFrom(int index);")
    h.append("  std::shared_ptr<const %s> held_;" % name)
    for f in fields:
        h.append("  %s %s_;" % (f.slot(), f.cpp))
    h.append("};\n")
    h.append("}  // namespace ketrion_generated\n")

    # --- source
    c = source_prelude(name, sorted(set(others) | today_types(r, schema))) + common_members(name)

    c.append("uint32_t %s::hashCode() const {\n  uint32_t h = 0;" % name)
    for f in fields:
        c.append("  h = hash::combine(h, fields::hash(%s_));" % f.cpp)
    c.append("  return hash::finish(h);\n}\n")
    c.append("bool %s::operator==(const %s& o) const {" % (name, name))
    if fields:
        c.append("  if (this == &o) return true;")
        c.append("  return " + " &&\n         ".join("fields::eq(%s_, o.%s_)" % (f.cpp, f.cpp) for f in fields) + ";\n}\n")
    else:
        c.append("  (void)o;\n  return true;\n}\n")
    c.append("void %s::writeJson(JsonWriter& out) const {\n  out.beginObject();" % name)
    for f in fields:
        c.append("  fields::json(out, %s, %s_);" % (json.dumps(f.key), f.cpp))
    c.append("  out.endObject();\n}\n")
    c.append("void %s::writeText(TextWriter& out) const {\n  out.append(\"%s {\\n\");\n  out.deeper();" % (name, name))
    for f in fields:
        c.append("  fields::text(out, \"%s\", %s_);" % (f.name, f.cpp))
    c.append("  out.shallower();\n  out.indent();\n  out.append(\"}\");\n}\n")

    # builder
    c.append("%s::%s() { presets(); }" % (b, b))
    c.append("%s::%s(std::shared_ptr<const %s> held) : held_(std::move(held)) { presets(); }" % (b, b, name))
    c.append("%s::%s(%s&&) noexcept = default;" % (b, b, b))
    c.append("%s& %s::operator=(%s&&) noexcept = default;" % (b, b, b))
    c.append("%s::~%s() = default;\n" % (b, b))
    c.append("void %s::presets() {" % b)
    for f in fields:
        if f.has_default:
            c.append("  %s_ = %s;" % (f.cpp, f.default_expr(schema)))
    c.append("}\n")
    c.append("void %s::edit() {\n  if (!held_) return;\n  auto r = std::move(held_);" % b)
    for f in fields:
        if f.type.has_slot():
            if f.type.kind == "record":
                c.append("  if (r->%s_) %s_.hold(r->%s_);\n  else %s_.clear();" % (f.cpp, f.cpp, f.cpp, f.cpp))
            elif f.required:
                c.append("  %s_.hold(r->%s_);" % (f.cpp, f.cpp))
            else:
                c.append("  if (r->%s_) %s_.hold(*r->%s_);\n  else %s_.clear();" % (f.cpp, f.cpp, f.cpp, f.cpp))
        else:
            if f.required:
                c.append("  %s_ = r->%s_;" % (f.cpp, f.cpp))
            else:
                c.append("  %s_ = r->%s_;" % (f.cpp, f.cpp))
    c.append("}\n")
    for f in fields:
        if f.type.has_slot():
            bt = f.type.builder()
            c.append("%s& %s::%s() {\n  edit();\n  return %s_.get();\n}" % (bt, b, f.cpp, f.cpp))
            c.append("%s& %s::%s(std::shared_ptr<%s> value) {\n  edit();\n  %s_.set(std::move(value));\n  return *this;\n}\n" % (b, b, f.cpp, bt, f.cpp))
    c.append("%s& %s::replace(std::shared_ptr<const %s> record) {" % (b, b, name))
    c.append("  held_ = std::move(record);\n  return *this;\n}\n")
    c.append("%s& %s::update(const std::function<void(%s&)>& updates) {" % (b, b, b))
    c.append("  if (updates) updates(*this);\n  return *this;\n}\n")

    # nested re-run after a failed scalar check
    c.append("void %s::buildNestedFrom([[maybe_unused]] int index) {" % b)
    for i, f in enumerate(fields):
        if not f.type.has_slot():
            continue
        call = "%s_.buildRequired()" % f.cpp if f.required else "%s_.buildOptional()" % f.cpp
        c.append("  if (index <= %d) {" % i)
        c.append("    try {\n      (void)%s;" % call)
        c.append("    } catch (const std::exception& e) {")
        c.append("      throw NestedFieldError(\"%s\", \"%s\", e.what());\n    }\n  }" % (name, f.name))
    c.append("}\n")

    c.append("std::shared_ptr<const %s> %s::build() {" % (name, b))
    c.append("  if (held_) return held_;")
    c.append("  auto r = makeShared<%s>(%s::Private{});" % (name, name))
    for i, f in enumerate(fields):
        if f.type.has_slot():
            call = "%s_.buildRequired()" % f.cpp if f.required else "%s_.buildOptional()" % f.cpp
            if f.type.kind == "record" and not f.required:
                call = "%s_.buildOptional().value_or(nullptr)" % f.cpp
            c.append("  try {\n    r->%s_ = %s;" % (f.cpp, call))
            c.append("  } catch (const std::exception& e) {")
            c.append("    throw NestedFieldError(\"%s\", \"%s\", e.what());\n  }" % (name, f.name))
        elif f.required:
            c.append("  if (!%s_) {\n    buildNestedFrom(%d);" % (f.cpp, i + 1))
            c.append("    throw NullFieldError(\"%s\", \"%s\");\n  }" % (name, f.name))
    # every check passed: take the scalar values. They are moved, not
    # copied: the builder now holds the record, and edit() refills every
    # scalar slot from it before any slot is read again.
    for f in fields:
        if f.type.has_slot():
            continue
        if f.required:
            c.append("  r->%s_ = std::move(*%s_);" % (f.cpp, f.cpp))
        else:
            c.append("  r->%s_ = std::move(%s_);" % (f.cpp, f.cpp))
    c.append("  held_ = r;\n  return r;\n}\n")

    # reader: straight into the record. Only when a required value is
    # missing does it hand what it read to a builder, whose build() then
    # fails, or fills the gap, exactly as a build by hand would.
    c.append("struct %sAccess {" % name)
    seen_bits = seen_bits_of(fields)
    stash, in_loop, state, after, helpers = today_reads(r, schema, seen_bits)
    target = name in today_targets(schema)
    if target and (stash or after):
        fail("%s: a record filled from today's keys takes none of its own" % name)
    if stash or state:
        # Apart from read() so that its member loop stays small enough to inline.
        c.append("  struct Today {")
        for v, value in stash.values():
            if value:
                c.append("    dom::Element %s;" % v[2:])
            c.append("    bool %sHas = false;" % v[2:])
        c += state
        c.append("  };")
    c += helpers
    if after:
        c.append("  static void readToday(%s& x, [[maybe_unused]] uint64_t& seen, Today& t) {" % name)
        c += after
        c.append("  }")

    def member_loop(assign):
        loop = ["    for (auto member : obj) {",
                "      if (member.value.is_null()) continue;",
                "      std::string_view k = member.key;"]
        by_len = {}
        for f in fields:
            by_len.setdefault(len(f.key.encode("utf-8")), []).append(f)
        for k in list(stash) + list(in_loop):
            if not any((f if isinstance(f, str) else f.key) == k for fs in by_len.values() for f in fs):
                by_len.setdefault(len(k.encode("utf-8")), []).append(k)
        if by_len:
            loop.append("      switch (k.size()) {")
            for ln in sorted(by_len):
                loop.append("        case %d:" % ln)
                for f in by_len[ln]:
                    key = f if isinstance(f, str) else f.key
                    body = []
                    if key in stash:
                        v, value = stash[key]
                        if value:
                            body.append("%s = member.value;" % v)
                        body.append("%sHas = true;" % v)
                    body += in_loop.get(key, [])
                    if not isinstance(f, str):
                        body.append(assign(f, f.read_expr("member.value", name)))
                    body.append("continue;")
                    loop.append("          if (std::memcmp(k.data(), %s, %d) == 0) {" % (json.dumps(key), ln))
                    loop += ["            " + line for line in body]
                    loop.append("          }")
                loop.append("          break;")
            loop.append("        default:\n          break;\n      }")
        loop.append("    }")
        return loop

    whole = []
    if seen_bits:
        whole.append("seen != (uint64_t{1} << %d) - 1" % len(seen_bits) if len(seen_bits) < 64 else "~seen != 0")
    for f in fields:
        if f.type.kind == "record" and f.required:
            whole.append("!x.%s_" % f.cpp)
    if whole:
        # What was read, handed to a builder: its build() reports a missing value
        # as a build by hand does, and builds the required records left out.
        c.append("  static std::shared_ptr<const %s> build(%s& x, [[maybe_unused]] uint64_t seen) {" % (name, name))
        c.append("    %s b;" % b)
        for f in fields:
            if f.key in seen_bits:
                c.append("    if (seen & (%s)) b.%s_ = std::move(x.%s_);" % (seen_bits[f.key], f.cpp, f.cpp))
            elif f.type.kind == "record":
                c.append("    if (x.%s_) b.%s_.hold(std::move(x.%s_));" % (f.cpp, f.cpp, f.cpp))
            elif f.type.has_slot() and f.required:
                c.append("    b.%s_.hold(std::move(x.%s_));" % (f.cpp, f.cpp))
            elif f.type.has_slot():
                c.append("    if (x.%s_) b.%s_.hold(std::move(*x.%s_));" % (f.cpp, f.cpp, f.cpp))
            else:
                c.append("    b.%s_ = std::move(x.%s_);" % (f.cpp, f.cpp))
        c.append("    return b.build();\n  }")
    c.append("  static std::shared_ptr<%s> start() {" % name)
    c.append("    auto r = makeShared<%s>(%s::Private{});" % (name, name))
    for f in fields:
        if f.has_default:
            c.append("    r->%s_ = %s;" % (f.cpp, f.default_expr(schema)))
    c.append("    return r;\n  }")
    c.append("  static std::shared_ptr<const %s> finish(std::shared_ptr<%s> r, [[maybe_unused]] uint64_t seen) {" % (name, name))
    if whole:
        c.append("    [[maybe_unused]] %s& x = *r;" % name)
        c.append("    if (%s) return build(x, seen);" % " || ".join(whole))
    c.append("    return r;\n  }")
    def loop_assign(f, expr):
        if f.type.text == "string":
            # Copied straight into the field: no string made and then moved.
            return "dom::readInto(member.value, x.%s_);%s" % (f.cpp, seen_mark(f, seen_bits))
        return direct_assign(f, expr, seen_bits)

    loop = member_loop(loop_assign)
    if target:
        # Also run over a record that today's keys filled first.
        c.append("  static void readMembers(dom::Object obj, %s& x, [[maybe_unused]] uint64_t& seen) {" % name)
        c += loop
        c.append("  }")
    c.append("  static std::shared_ptr<const %s> read(dom::Element e) {" % name)
    c.append("    dom::Object obj = dom::expectObject(e);")
    c.append("    auto r = start();")
    c.append("    [[maybe_unused]] uint64_t seen = 0;")
    if target:
        c.append("    readMembers(obj, *r, seen);")
    else:
        c.append("    [[maybe_unused]] %s& x = *r;" % name)
        if stash or state:
            c.append("    Today t;")
        c += loop
        if after:
            c.append("    readToday(x, seen, t);")
    c.append("    return finish(std::move(r), seen);\n  }\n};\n")
    if target:
        c.append("namespace dom {")
        c.append("std::shared_ptr<%s> startRecord(Tag<%s>) { return %sAccess::start(); }" % (name, name, name))
        c.append("void readMembers(Element e, %s& x, uint64_t& seen) {" % name)
        c.append("  %sAccess::readMembers(expectObject(e), x, seen);\n}" % name)
        c.append("std::shared_ptr<const %s> finishRecord(std::shared_ptr<%s> r, uint64_t seen) {" % (name, name))
        c.append("  return %sAccess::finish(std::move(r), seen);\n}" % name)
        c.append("}  // namespace dom\n")
    c.append("namespace dom {")
    c.append("std::shared_ptr<const %s> readValue(Element e, Tag<std::shared_ptr<const %s>>) {" % (name, name))
    c.append("  try {\n    return %sAccess::read(e);" % name)
    c.append("  } catch (const std::exception& err) {\n    throw DeserializationError(\"%s\", err.what());\n  }\n}" % name)
    c.append("}  // namespace dom\n")
    c.append("}  // namespace ketrion_generated")
    return "\n".join(h), "\n".join(c)


def gen_union(u, schema):
    name = u["name"]
    alts = u["alternatives"]
    disc = u["discriminator"]
    b = name + "Builder"
    h = [HEADER_PRELUDE, "namespace ketrion_generated {\n"]
    for a in alts:
        h.append("class %s;" % a)
    h.append("class %s;\n" % b)
    h.append("// One of %s, chosen by the key %s." % (", ".join(alts), json.dumps(disc)))
    h.append("class %s final : public Record, public std::enable_shared_from_this<%s> {" % (name, name))
    h.append(" public:")
    h.append("  using Builder = %s;" % b)
    h.append("  static constexpr std::string_view kWireName = \"%s\";" % name)
    h.append("  static constexpr std::string_view kDiscriminator = %s;" % json.dumps(disc))
    h.append("  static const std::span<const std::string_view> alternatives;\n")
    h.append("  struct Private {};")
    h.append("  %s(Private, OneOf value) : oneOf_(std::move(value)) {}\n" % name)
    for a in alts:
        h.append("  static OneOf of(std::shared_ptr<const %s> value);" % a)
    h.append("  static std::shared_ptr<const %s> create(const std::function<void(%s&)>& updates = {});" % (name, b))
    h.append("  static std::shared_ptr<const %s> fromJson(std::string_view json);" % name)
    h.append("  static std::shared_ptr<const %s> fromJsonValue(const JsonValue& json);" % name)
    h.append("  %s toBuilder() const;\n" % b)
    h.append("  const OneOf& oneOf() const { return oneOf_; }\n")
    h.append("  std::string_view wireName() const override { return kWireName; }")
    h.append("  uint32_t hashCode() const override;")
    h.append("  bool equals(const Record& other) const override;")
    h.append("  bool operator==(const %s& other) const { return oneOf_ == other.oneOf_; }" % name)
    h.append("  void writeJson(JsonWriter& out) const override { oneOf_.writeJson(out, kDiscriminator); }")
    h.append("  void writeText(TextWriter& out) const override;\n")
    h.append(" private:\n  OneOf oneOf_;\n};\n")
    h.append("class %s {\n public:" % b)
    h.append("  %s() = default;" % b)
    h.append("  explicit %s(std::shared_ptr<const %s> held) : held_(std::move(held)) {}" % (b, name))
    h.append("  const std::optional<OneOf>& oneOf() {\n    edit();\n    return oneOf_;\n  }")
    h.append("  %s& oneOf(std::optional<OneOf> value) {\n    edit();\n    oneOf_ = std::move(value);\n    return *this;\n  }" % b)
    h.append("  %s& replace(std::shared_ptr<const %s> record) {\n    held_ = std::move(record);\n    return *this;\n  }" % (b, name))
    h.append("  %s& update(const std::function<void(%s&)>& updates) {\n    if (updates) updates(*this);\n    return *this;\n  }" % (b, b))
    h.append("  std::shared_ptr<const %s> build();\n" % name)
    h.append(" private:")
    h.append("  void edit();")
    h.append("  std::shared_ptr<const %s> held_;" % name)
    h.append("  std::optional<OneOf> oneOf_;\n};\n")
    h.append("}  // namespace ketrion_generated\n")

    c = source_prelude(name, alts)
    c.append("namespace {\nconstexpr std::string_view k%sAlternatives[] = {%s};\n}  // namespace\n" % (
        name, ", ".join(json.dumps(a) for a in alts)))
    c.append("const std::span<const std::string_view> %s::alternatives{k%sAlternatives};\n" % (name, name))
    for i, a in enumerate(alts):
        c.append("OneOf %s::of(std::shared_ptr<const %s> value) {" % (name, a))
        c.append("  return OneOf(alternatives, %d, std::move(value));\n}\n" % i)
    c += common_members(name)
    c.append("uint32_t %s::hashCode() const {" % name)
    c.append("  return hash::finish(hash::combine(0, oneOf_.hashCode()));\n}\n")
    c.append("void %s::writeText(TextWriter& out) const {" % name)
    c.append("  out.append(\"%s {\\n\");\n  out.deeper();\n  fields::text(out, \"oneOf\", oneOf_);" % name)
    c.append("  out.shallower();\n  out.indent();\n  out.append(\"}\");\n}\n")
    c.append("void %s::edit() {\n  if (!held_) return;\n  oneOf_ = held_->oneOf();\n  held_.reset();\n}\n" % b)
    c.append("std::shared_ptr<const %s> %s::build() {" % (name, b))
    c.append("  if (held_) return held_;")
    c.append("  if (!oneOf_) throw NullFieldError(\"%s\", \"oneOf\");" % name)
    c.append("  held_ = makeShared<%s>(%s::Private{}, *oneOf_);\n  return held_;\n}\n" % (name, name))
    c.append("namespace dom {")
    c.append("std::shared_ptr<const %s> readValue(Element e, Tag<std::shared_ptr<const %s>>) {" % (name, name))
    c.append("  try {")
    c.append("    Object obj = expectObject(e);")
    c.append("    Element found;\n    bool has = false;")
    c.append("    for (auto member : obj) {")
    c.append("      if (member.key == %s && !member.value.is_null()) {" % json.dumps(disc))
    c.append("        found = member.value;\n        has = true;\n      }\n    }")
    c.append("    if (!has) throw RecordError(\"no discriminator %s in the object\");" % json.dumps(disc).replace('"', '\\"'))
    c.append("    std::string_view value;")
    c.append("    if (found.get_string().get(value)) mismatch(\"string\", found);")
    for i, a in enumerate(alts):
        c.append("    if (value == %s) {" % json.dumps(a))
        c.append("      return makeShared<%s>(%s::Private{}, %s::of(read<std::shared_ptr<const %s>>(e)));\n    }" % (name, name, name, a))
    c.append("    throw NoMatchError(value);")
    c.append("  } catch (const std::exception& err) {\n    throw DeserializationError(\"%s\", err.what());\n  }\n}" % name)
    c.append("}  // namespace dom\n")
    c.append("}  // namespace ketrion_generated")
    return "\n".join(h), "\n".join(c)


def gen_dom_readers(schema):
    out = ["// Generated from the record schema. Do not edit.", "#pragma once\n",
           '#include "ketrion_generated/runtime/dom_read.h"\n', "namespace ketrion_generated {"]
    for n in schema.all_names():
        if n in schema.enums:
            out.append("enum class %s : uint8_t;" % n)
        else:
            out.append("class %s;" % n)
    out.append("namespace dom {")
    out.append("// Today's keys: one step down an object; false where it is not there.")
    out.append("inline bool step(Element& e, std::string_view key) {")
    out.append("  Object obj;\n  if (e.get_object().get(obj)) return false;\n  bool found = false;")
    out.append("  for (auto member : obj) {\n    if (member.key == key && !member.value.is_null()) {")
    out.append("      e = member.value;\n      found = true;\n    }\n  }\n  return found;\n}")
    for n in sorted(today_targets(schema), key=byte_key):
        out.append("// A record filled from today's keys: made with its presets, then the")
        out.append("// members of an object read over it, then checked as a read checks it.")
        out.append("std::shared_ptr<%s> startRecord(Tag<%s>);" % (n, n))
        out.append("void readMembers(Element e, %s& x, uint64_t& seen);" % n)
        out.append("std::shared_ptr<const %s> finishRecord(std::shared_ptr<%s> r, uint64_t seen);" % (n, n))
    for n in schema.all_names():
        if n in schema.enums:
            out.append("%s readValue(Element e, Tag<%s>);" % (n, n))
            out.append("std::optional<%s> readKnown(Element e, Tag<%s>, std::string_view field);" % (n, n))
            out.append("template <>\nstruct TypeLabel<%s> {\n  static std::string name() { return \"%s\"; }\n};" % (n, n))
        else:
            out.append("std::shared_ptr<const %s> readValue(Element e, Tag<std::shared_ptr<const %s>>);" % (n, n))
    out.append("}  // namespace dom\n}  // namespace ketrion_generated")
    return "\n".join(out)


def gen_registry(schema):
    out = ["// Generated from the record schema. Do not edit.",
           '#include "ketrion_generated/models.h"',
           '#include "ketrion_generated/runtime/serializers.h"',
           '#include "dom_readers.h"\n',
           "namespace ketrion_generated {",
           "namespace registry_detail {\nvoid addValueCodecs(Serializers& s);\n}\n",
           "namespace {\n",
           "template <class T>\nvoid addCodec(Serializers& s, const char* name, Serializers::Kind kind) {",
           "  s.add({name, &typeid(T), kind,",
           "         [](const void* e) -> std::any { return dom::read<T>(*static_cast<const dom::Element*>(e)); },",
           "         [](JsonWriter& w, const std::any& v) { values::json(w, std::any_cast<const T&>(v)); }});",
           "}\n",
           "template <class R>\nvoid addRecord(Serializers& s, const char* name, Serializers::Kind kind) {",
           "  s.add({name, &typeid(R), kind,",
           "         [](const void* e) -> std::any {",
           "           return dom::read<std::shared_ptr<const R>>(*static_cast<const dom::Element*>(e));",
           "         },",
           "         [](JsonWriter& w, const std::any& v) {",
           "           if (auto* typed = std::any_cast<std::shared_ptr<const R>>(&v)) return (*typed)->writeJson(w);",
           "           std::any_cast<const std::shared_ptr<const Record>&>(v)->writeJson(w);",
           "         }});",
           "}\n",
           "Serializers* make() {",
           "  auto* s = new Serializers();",
           "  registry_detail::addValueCodecs(*s);"]
    for n in schema.all_names():
        if n in schema.enums:
            out.append('  addCodec<%s>(*s, "%s", Serializers::Kind::Enum);' % (n, n))
        elif n in schema.unions:
            out.append('  addRecord<%s>(*s, "%s", Serializers::Kind::Union);' % (n, n))
        else:
            out.append('  addRecord<%s>(*s, "%s", Serializers::Kind::Record);' % (n, n))
    for t in schema.collections():
        out.append('  addCodec<%s>(*s, "%s", Serializers::Kind::Collection);' % (t.cpp(), t.reg_name()))
    out.append("  return s;\n}\n\n}  // namespace\n")
    out.append("const Serializers& serializers() {\n  static const Serializers* s = make();\n  return *s;\n}\n")
    out.append("const Serializers& standardSerializers() { return serializers(); }\n")
    out.append("}  // namespace ketrion_generated")
    return "\n".join(out)


def minimal_json(schema, name, depth=0):
    if depth > 40:
        fail("required records nest without end at " + name)
    if name in schema.unions:
        u = schema.unions[name]
        for a in u["alternatives"]:
            rec = schema.records[a]
            if any(f.key == u["discriminator"] for f in rec["fieldObjs"]):
                obj = minimal_json(schema, a, depth + 1)
                obj[u["discriminator"]] = a
                return obj
        fail("union %s has no alternative that declares its key" % name)
    obj = {}
    for f in schema.records[name]["fieldObjs"]:
        if not f.required:
            continue
        t = f.type
        if t.kind == "record":
            obj[f.key] = minimal_json(schema, t.text, depth + 1)
        elif t.kind == "list":
            obj[f.key] = []
        elif t.kind == "map":
            obj[f.key] = {}
        elif f.has_default:
            continue
        elif t.kind == "enum":
            obj[f.key] = schema.enums[t.text]["values"][0]["wire"]
        elif t.text == "string":
            obj[f.key] = "s"
        elif t.text == "int":
            obj[f.key] = 1
        elif t.text == "bool":
            obj[f.key] = True
        else:
            obj[f.key] = {"raw": [1, None]}
    return obj


def gen_samples(schema):
    out = ["// Generated: a minimal JSON form of every record and union.",
           "// {wire name, JSON text}"]
    for n in schema.all_names():
        if n in schema.enums:
            continue
        text = json.dumps(minimal_json(schema, n), separators=(",", ":"))
        out.append("{%s, %s}," % (json.dumps(n), json.dumps(text)))
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    # --no-registry: records for tests only, beside the real registry.
    with_registry = "--no-registry" not in sys.argv
    if len(args) != 2:
        fail("usage: gen_records.py [--no-registry] SCHEMA_DIR OUT_DIR")
    schema = Schema(args[0])
    out = args[1]
    inc = os.path.join(out, "include")
    sources = []
    headers = []
    for n in schema.all_names():
        if n in schema.enums:
            h, c = gen_enum(schema.enums[n])
        elif n in schema.unions:
            h, c = gen_union(schema.unions[n], schema)
        else:
            h, c = gen_record(schema.records[n], schema)
        write_if_changed(os.path.join(inc, header_for(n)), h + "\n")
        cpp = os.path.join(out, "src", "model", snake(n) + ".cpp")
        write_if_changed(cpp, c + "\n")
        sources.append(cpp)
        headers.append(header_for(n))
    write_if_changed(os.path.join(out, "src", "dom_readers.h"), gen_dom_readers(schema) + "\n")
    if with_registry:
        write_if_changed(os.path.join(inc, "ketrion_generated", "models.h"),
                         "// Generated: every record, union and enum.\n#pragma once\n\n" +
                         "\n".join('#include "%s"' % h for h in headers) + "\n")
        reg = os.path.join(out, "src", "registry.cpp")
        write_if_changed(reg, gen_registry(schema) + "\n")
        sources.append(reg)
    write_if_changed(os.path.join(out, "samples", "minimal_samples.inc"), gen_samples(schema))
    write_if_changed(os.path.join(out, "sources.txt"), ";".join(sources))


if __name__ == "__main__":
    main()
