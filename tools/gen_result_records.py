#!/usr/bin/env python3
"""Generates the client's result records from src/ketrion/model/schema/results.json.

Usage: gen_result_records.py SCHEMA_FILE OUT_DIR

Writes, into OUT_DIR only:
  include/ketrion/model/<file>.h   the records of one schema file entry, with their builders
  src/<file>.cpp                   their creation, hash, equality, text form and builders
  sources.txt                      the list of generated sources, for CMake
Files are rewritten only when their text changes, so builds stay incremental.

Field kinds:
  nested  a record with a builder; required: the builder is created on first access and the
          record must build, else the accessor gives nullptr while the slot is empty
  value   held as given (a shared object, a plain list, an optional); required: must be set
  scalar  optional in the builder, required in the record
  list    an immutable list, edited through a list builder
Behaviour stays hand-written: "initHook" declares `static void init(Builder&)`, run first by
build(); "storage" declares the storage form (toJsonValue, fromJson, writeJson).
A record with "construct" has no builder: it is made by a constructor taking every field in
order (a required shared field must not be null) and is held as made.
"""

import json
import os
import sys

KINDS = {"nested", "value", "scalar", "list"}
BY_VALUE = {"int64_t", "bool"}


def fail(msg):
    sys.stderr.write("gen_result_records: " + msg + "\n")
    sys.exit(1)


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def wrap_comment(text, indent=""):
    words, lines, line = text.split(), [], ""
    for w in words:
        if len(indent) + 3 + len(line) + len(w) + 1 > 100 and line:
            lines.append(line)
            line = w
        else:
            line = (line + " " + w).strip()
    if line:
        lines.append(line)
    return "".join("%s// %s\n" % (indent, l) for l in lines)


class Field:
    def __init__(self, record, spec):
        self.name = spec["name"]
        self.kind = spec["kind"]
        if self.kind not in KINDS:
            fail("%s.%s: unknown kind %s" % (record, self.name, self.kind))
        self.type = spec["type"]
        self.required = bool(spec.get("required", self.kind == "scalar"))
        self.member = self.name + "_"

    def record_type(self):
        if self.kind == "nested":
            return "std::shared_ptr<const %s>" % self.type
        if self.kind == "list":
            return "kg::List<%s>" % self.type
        return self.type

    def builder_type(self):
        return self.type + "Builder"

    def slot_type(self):
        if self.kind == "nested":
            return "Nested<%s>" % self.type
        if self.kind == "scalar":
            return "std::optional<%s>" % self.type
        if self.kind == "list":
            return "std::optional<kg::ListBuilder<%s>>" % self.type
        return self.type

    def setter_type(self):
        if self.kind == "scalar":
            return "std::optional<%s>" % self.type
        return self.record_type()

    def record_getter(self):
        t = self.record_type()
        if t in BY_VALUE:
            return "  %s %s() const { return %s; }\n" % (t, self.name, self.member)
        return "  const %s& %s() const { return %s; }\n" % (t, self.name, self.member)

    def record_default(self):
        if self.kind == "scalar" and self.type in BY_VALUE:
            return " = %s" % ("false" if self.type == "bool" else "0")
        return ""

    def builder_getter_type(self):
        if self.kind == "nested":
            return "%s%s" % (self.builder_type(), "&" if self.required else "*")
        if self.kind == "list":
            return "kg::ListBuilder<%s>&" % self.type
        return "const %s&" % self.slot_type()


class Record:
    def __init__(self, spec):
        self.name = spec["name"]
        self.doc = spec.get("doc", "")
        self.init_hook = bool(spec.get("initHook"))
        self.storage = bool(spec.get("storage"))
        self.construct = bool(spec.get("construct"))
        if self.construct and (self.init_hook or self.storage):
            fail("%s: a constructed record takes no hook or storage form" % self.name)
        if self.construct and any(f["kind"] == "list" for f in spec["fields"]):
            fail("%s: a constructed record holds no list builder" % self.name)
        self.fields = [Field(self.name, f) for f in spec["fields"]]
        names = [f.name for f in self.fields]
        if len(set(names)) != len(names):
            fail("%s: a field name repeats" % self.name)

    @property
    def builder(self):
        return self.name + "Builder"

    def nested(self):
        return [f for f in self.fields if f.kind == "nested"]


def common_members(r):
    """Hash, equality and text form: the same for both kinds of record."""
    R = r.name
    members = ", ".join(f.member for f in r.fields)
    eqs = " &&\n         ".join("kit::eq(%s, o->%s)" % (f.member, f.member) for f in r.fields)
    out = ["uint32_t %s::hashCode() const { return kit::hashFields(%s); }\n\n" % (R, members),
           "bool %s::equals(const kg::Record& other) const {\n"
           "  auto* o = dynamic_cast<const %s*>(&other);\n  if (!o) return false;\n"
           "  if (o == this) return true;\n  return %s;\n}\n\n" % (R, R, eqs),
           "void %s::writeText(kg::TextWriter& out) const {\n  kit::open(out, kName);\n" % R]
    for f in r.fields:
        out.append('  kit::field(out, "%s", %s);\n' % (f.name, f.member))
    out.append("  kit::close(out);\n}\n")
    return "".join(out)


def constructed_header(r):
    params = ", ".join("%s %s" % (f.record_type(), f.name) for f in r.fields)
    out = ["class %s final : public ResultRecord {\n public:\n"
           "  static constexpr std::string_view kName = \"%s\";\n  %s%s(%s);\n\n"
           % (r.name, r.name, "explicit " if len(r.fields) == 1 else "", r.name, params)]
    for f in r.fields:
        out.append(f.record_getter())
    out.append("\n  std::string_view wireName() const override { return kName; }\n"
               "  uint32_t hashCode() const override;\n"
               "  bool equals(const kg::Record& other) const override;\n"
               "  void writeText(kg::TextWriter& out) const override;\n\n private:\n")
    for f in r.fields:
        out.append("  %s %s;\n" % (f.record_type(), f.member))
    out.append("};\n")
    return "".join(out)


def constructed_source(r):
    R = r.name
    params = ", ".join("%s %s" % (f.record_type(), f.name) for f in r.fields)
    inits = ", ".join("%s(std::move(%s))" % (f.member, f.name) for f in r.fields)
    out = ["%s::%s(%s)\n    : %s {\n" % (R, R, params, inits)]
    for f in r.fields:
        if f.required and f.record_type().startswith("std::shared_ptr"):
            out.append('  if (!%s) throw kg::NullFieldError(kName, "%s");\n' % (f.member, f.name))
    out.append("}\n\n")
    out.append(common_members(r))
    return "".join(out)


def header(entry, records):
    n = [r.name for r in records]
    out = ["// Generated from src/ketrion/model/schema/results.json; do not edit.\n#pragma once\n\n"]
    includes = sorted(set(entry.get("includes", [])) | {"ketrion/model/record_kit.h"})
    out += ['#include "%s"\n' % i for i in includes]
    out.append("\n#include <functional>\n#include <memory>\n#include <optional>\n"
               "#include <string>\n#include <string_view>\n\nnamespace ketrion {\n")
    builders = [r.builder for r in records if not r.construct]
    if builders or entry.get("aliases"):
        out.append("\n")
    for b in builders:
        out.append("class %s;\n" % b)
    for alias, target in entry.get("aliases", {}).items():
        out.append("using %s = %s;\n" % (alias, target))
    for r in records:
        out.append("\n" + wrap_comment(r.doc))
        if r.construct:
            out.append(constructed_header(r))
            continue
        out.append("class %s final : public ResultRecord,\n    public std::enable_shared_from_this<%s> {\n"
                   % (r.name, r.name))
        out.append(" public:\n  using Builder = %s;\n  using Ptr = std::shared_ptr<const %s>;\n"
                   "  static constexpr std::string_view kName = \"%s\";\n"
                   "  struct Private {};\n  explicit %s(Private) {}\n\n"
                   "  static Ptr create(const std::function<void(Builder&)>& updates = {});\n"
                   "  Builder toBuilder() const;\n\n" % (r.builder, r.name, r.name, r.name))
        for f in r.fields:
            out.append(f.record_getter())
        if r.storage:
            out.append("\n  // The storage object; throws when a record cannot be serialized.\n"
                       "  kg::JsonValue toJsonValue() const;\n"
                       "  // Reads a storage object; gives nullptr when it cannot be read.\n"
                       "  static Ptr fromJson(const kg::JsonValue& json);\n"
                       "  // Writes the storage object.\n"
                       "  void writeJson(kg::JsonWriter& out) const override;\n")
        if r.init_hook:
            out.append("  // Runs first when a builder builds.\n  static void init(Builder& b);\n")
        out.append("\n  std::string_view wireName() const override { return kName; }\n"
                   "  uint32_t hashCode() const override;\n"
                   "  bool equals(const kg::Record& other) const override;\n"
                   "  void writeText(kg::TextWriter& out) const override;\n\n private:\n"
                   "  friend class %s;\n" % r.builder)
        for f in r.fields:
            out.append("  %s %s%s;\n" % (f.record_type(), f.member, f.record_default()))
        out.append("};\n\n")
        out.append("class %s {\n public:\n  %s() = default;\n"
                   "  explicit %s(%s::Ptr held) : held_(std::move(held)) {}\n\n"
                   % (r.builder, r.builder, r.builder, r.name))
        if any(f.kind == "nested" and not f.required for f in r.fields):
            out.append("  // Optional nested builders: nullptr while the slot is empty.\n")
        for f in r.fields:
            out.append("  %s %s();\n" % (f.builder_getter_type(), f.name))
            out.append("  %s& %s(%s v);\n" % (r.builder, f.name, f.setter_type()))
        out.append("\n  %s& update(const std::function<void(%s&)>& updates) {\n"
                   "    if (updates) updates(*this);\n    return *this;\n  }\n"
                   "  %s::Ptr build();\n\n private:\n  void edit();\n  %s::Ptr held_;\n"
                   % (r.builder, r.builder, r.name, r.name))
        for f in r.fields:
            out.append("  %s %s;\n" % (f.slot_type(), f.member))
        out.append("};\n")
    out.append("\n}  // namespace ketrion\n")
    return "".join(out)


def source(entry, records):
    out = ['// Generated from src/ketrion/model/schema/results.json; do not edit.\n'
           '#include "ketrion/model/%s.h"\n\nnamespace ketrion {\n' % entry["name"]]
    for r in records:
        R, B = r.name, r.builder
        out.append("\n// %s\n\n" % R)
        if r.construct:
            out.append(constructed_source(r))
            continue
        out.append("%s::Ptr %s::create(const std::function<void(Builder&)>& updates) {\n"
                   "  Builder b;\n  b.update(updates);\n  return b.build();\n}\n\n" % (R, R))
        out.append("%s %s::toBuilder() const { return %s(shared_from_this()); }\n\n" % (B, R, B))
        out.append(common_members(r) + "\n")
        out.append("void %s::edit() {\n  if (!held_) return;\n  auto r = std::move(held_);\n" % B)
        for f in r.fields:
            if f.kind == "nested":
                out.append("  %s.hold(r->%s);\n" % (f.member, f.member))
            elif f.kind == "list":
                out.append("  %s.emplace(r->%s);\n" % (f.member, f.member))
            else:
                out.append("  %s = r->%s;\n" % (f.member, f.member))
        out.append("}\n\n")
        for f in r.fields:
            out.append("%s %s::%s() {\n  edit();\n" % (f.builder_getter_type(), B, f.name))
            if f.kind == "nested":
                out.append("  return %s.%s;\n" % (f.member, "get()" if f.required else "peek()"))
            elif f.kind == "list":
                out.append("  if (!%s) %s.emplace();\n  return *%s;\n" % (f.member, f.member, f.member))
            else:
                out.append("  return %s;\n" % f.member)
            out.append("}\n")
            out.append("%s& %s::%s(%s v) {\n  edit();\n" % (B, B, f.name, f.setter_type()))
            if f.kind == "nested":
                out.append("  %s.hold(std::move(v));\n" % f.member)
            elif f.kind == "list":
                out.append("  %s.emplace(std::move(v));\n" % f.member)
            else:
                out.append("  %s = std::move(v);\n" % f.member)
            out.append("  return *this;\n}\n")
        out.append("\n%s::Ptr %s::build() {\n  if (held_) return held_;\n" % (R, B))
        if r.init_hook:
            out.append("  %s::init(*this);\n" % R)
        out.append("  [[maybe_unused]] constexpr auto n = %s::kName;\n"
                   "  auto r = kg::makeShared<%s>(%s::Private{});\n" % (R, R, R))
        nested = r.nested()
        if nested:
            out.append("  try {\n")
            for f in nested:
                out.append("    r->%s = %s.%s();\n"
                           % (f.member, f.member, "buildRequired" if f.required else "buildOptional"))
            out.append("  } catch (const std::exception&) {\n")
            for f in nested:
                out.append('    kit::blameNested(n, "%s", %s, %s);\n'
                           % (f.name, f.member, "true" if f.required else "false"))
            out.append("    throw;\n  }\n")
        for f in r.fields:
            if f.kind == "nested":
                continue
            if f.kind == "list":
                out.append("  r->%s = %s().build();\n" % (f.member, f.name))
            elif f.required:
                out.append('  r->%s = kit::required(%s, n, "%s");\n' % (f.member, f.member, f.name))
                if f.kind == "scalar" and f.type.startswith("std::shared_ptr"):
                    out.append('  if (!r->%s) throw kg::NullFieldError(n, "%s");\n'
                               % (f.member, f.name))
            else:
                out.append("  r->%s = %s;\n" % (f.member, f.member))
        out.append("  held_ = r;\n  return r;\n}\n")
    out.append("\n}  // namespace ketrion\n")
    return "".join(out)


def read_arguments(tool, fail):
    """The schema and the output folder of a generator's command line."""
    if len(sys.argv) != 3:
        fail("usage: %s SCHEMA_FILE OUT_DIR" % tool)
    with open(sys.argv[1], encoding="utf-8") as f:
        return json.load(f), sys.argv[2]


def main():
    schema, out_dir = read_arguments("gen_result_records.py", fail)
    sources = []
    seen = set()
    for entry in schema["files"]:
        records = [Record(r) for r in entry["records"]]
        for r in records:
            if r.name in seen:
                fail("record %s appears twice" % r.name)
            seen.add(r.name)
        write_if_changed(os.path.join(out_dir, "include/ketrion/model/%s.h" % entry["name"]),
                         header(entry, records))
        src = os.path.join(out_dir, "src/%s.cpp" % entry["name"])
        write_if_changed(src, source(entry, records))
        sources.append(src)
    write_if_changed(os.path.join(out_dir, "sources.txt"), ";".join(sources))


if __name__ == "__main__":
    main()
