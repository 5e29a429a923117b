#!/usr/bin/env python3
"""Generates the app's value types from src/plovix/schema/values.json.

Usage: gen_value_types.py SCHEMA_FILE OUT_DIR

For each file entry "dir/name" of the schema, writes into OUT_DIR only:
  include/dir/name_values.h  the types: Fields (and Changes), constructors, accessors,
                             equality, hash, text form, copy-with and a visit of
                             the fields in order
  src/name_values.cpp        their out-of-line members
  sources.txt                the list of generated sources, for CMake
Files are rewritten only when their text changes, so builds stay incremental. The
hand-written dir/name.h includes the generated header; behaviour stays hand-written
in dir/name.cpp: the declarations listed under "methods", and `init`.

Holders:
  inline  the Fields are a member; copies copy them
  shared  the Fields sit behind a `std::shared_ptr<const Data>` (Data: the Fields and the
          derived values); copies share them, and every default value shares one
          Data. Fields and Changes are named by
          "fieldsName" and "changesName" (the latter with copy-with only) and follow
          the type, as they may hold it.
"derived" values are kept beside the fields, set once by the hand-written `init`
(inline: `void init()`, which may also normalise the fields; shared:
`static void init(Data&)`); they take no part in equality, hash or text form.
A field of an optional type changes through an optional of that optional: an empty
inner value clears it. "byValue" fields are returned by value (numbers, flags, enums).
A field with "storage": "utf8" is held as UTF-8 (`value::Utf8Held`, for texts a value
keeps long and shows rarely): it is set from its type as any other, and its accessor
makes the value again, by value; the text form reads that value, the hash the bytes.
A shared type holds all its UTF-8 fields in one block (`value::Utf8Pack`): its Data
keeps the other fields by name beside that block, with an accessor per UTF-8 field,
and `fields()` gives the Fields by value. A field with "storage": "packed" is held
in that block too, but its Fields and Changes hold it as its type: its stored forms
stay as they were.
"""

import os
import sys

from gen_result_records import read_arguments, wrap_comment, write_if_changed

BY_VALUE = {"bool", "int64_t", "double", "char32_t"}
HOLDERS = {"inline", "shared"}
STORAGES = {None, "utf8", "packed"}
UTF8_INCLUDE = "plovix/core/misc/utf8_held.h"
HEADER_NOTE = "// Generated from src/plovix/schema/values.json; do not edit.\n"


def fail(msg):
    sys.stderr.write("gen_value_types: " + msg + "\n")
    sys.exit(1)


class Field:
    def __init__(self, owner, spec):
        self.name = spec.get("name")
        self.type = spec.get("type")
        if not self.name or not self.type:
            fail("%s: a field needs a name and a type" % owner)
        self.default = spec.get("default")
        self.comment = spec.get("comment")
        self.storage = spec.get("storage")
        if self.storage not in STORAGES:
            fail("%s.%s: unknown storage %s" % (owner, self.name, self.storage))
        self.utf8 = self.storage == "utf8"
        self.in_pack = self.storage in ("utf8", "packed")
        self.by_value = self.in_pack or bool(spec.get("byValue", self.type in BY_VALUE))
        # The member as held, and how the value is read from it.
        self.held_type = "value::Utf8Held<%s>" % self.type if self.utf8 else self.type
        self.read = ".get()" if self.utf8 else ""

    def declaration(self, indent, member=""):
        text = "%s%s %s%s" % (indent, self.held_type, self.name, member)
        if self.default is not None:
            text += " = %s" % self.default
        text += ";"
        if self.comment:
            text += "  // %s" % self.comment
        return text + "\n"

    def getter_type(self):
        return self.type if self.by_value else "const %s&" % self.type


class Type:
    def __init__(self, spec):
        self.name = spec["name"]
        self.doc = spec.get("doc", "")
        self.holder = spec.get("holder", "inline")
        if self.holder not in HOLDERS:
            fail("%s: unknown holder %s" % (self.name, self.holder))
        self.copy_with = bool(spec.get("copyWith"))
        self.default_ctor = bool(spec.get("defaultConstructor", True))
        self.default_doc = spec.get("defaultDoc", "")
        self.ctor_doc = spec.get("constructorDoc", "")
        self.fields = [Field(self.name, f) for f in spec["fields"]]
        self.derived = [Field(self.name, f) for f in spec.get("derived", [])]
        self.init = bool(spec.get("init", bool(self.derived)))
        self.methods = spec.get("methods", [])
        if any(f.in_pack for f in self.derived):
            fail("%s: a derived value is held as it is" % self.name)
        if self.holder != "shared" and any(f.storage == "packed" for f in self.fields):
            fail("%s: only a shared type packs a field" % self.name)
        names = [f.name for f in self.fields + self.derived]
        if len(set(names)) != len(names):
            fail("%s: a field name repeats" % self.name)
        shared = self.holder == "shared"
        self.fields_name = spec.get("fieldsName", None if shared else "Fields")
        self.changes_name = spec.get("changesName", None if shared else "Changes")
        self.fields_doc = spec.get("fieldsDoc", "")
        self.changes_doc = spec.get("changesDoc", "")
        if shared and not (self.fields_name and (self.changes_name or not self.copy_with)):
            fail("%s: a shared type names its Fields (and Changes with copy-with)" % self.name)

    def at(self, name):
        return ("d_->" if self.holder == "shared" else "f_.") + name

    def value_at(self, f):
        if f.in_pack and self.packed():
            return self.at(f.name) + "()"
        return self.at(f.name) + f.read

    def packed(self):
        return self.holder == "shared" and any(f.in_pack for f in self.fields)

    def pack_index(self, f):
        return [g.name for g in self.fields if g.in_pack].index(f.name)


def changes_struct(t, name, indent):
    out = ["%sstruct %s {\n" % (indent, name)]
    for f in t.fields:
        out.append("%s  std::optional<%s> %s;\n" % (indent, f.type, f.name))
    out.append("%s};\n" % indent)
    return "".join(out)


def fields_struct(t, name, indent):
    out = ["%sstruct %s {\n" % (indent, name)]
    out += [f.declaration(indent + "  ") for f in t.fields]
    out.append("%s  bool operator==(const %s&) const = default;\n%s};\n" % (indent, name, indent))
    return "".join(out)


def methods(t):
    out = []
    for m in t.methods:
        lines = m.split("\n")
        out.append("".join(("  %s\n" % l) if l else "\n" for l in lines))
    return "".join(out)


def visit_fields(t):
    # Held fields are visited as held (a UTF-8 field as its bytes' holder).
    calls = "".join("    visit(f.%s);\n" % f.name for f in t.fields)
    return ("  // Calls `visit` with each field of `f` (Fields, const or not) in order, as\n"
            "  // held: for a codec of the whole value.\n"
            "  template <class F, class V>\n  static void visitFields(F& f, V&& visit) {\n%s  }\n"
            % calls)


def class_text(t):
    N = t.name
    inline = t.holder == "inline"
    out = ["\n" + (wrap_comment(t.doc) if t.doc else ""), "class %s {\n public:\n" % N]
    if inline:
        out.append(fields_struct(t, "Fields", "  "))
        if t.copy_with:
            out.append(changes_struct(t, "Changes", "  "))
        out.append("\n")
    else:
        out.append("  using Fields = %s;\n" % t.fields_name)
        if t.copy_with:
            out.append("  using Changes = %s;\n" % t.changes_name)
        out.append("\n")
    # Constructors are defined here unless they run init or make the shared data.
    plain = inline and not t.init
    ctors = [(t.default_doc, "%s()" % N, " = default;")] if t.default_ctor else []
    ctors.append((t.ctor_doc, "explicit %s(Fields f)" % N, " : f_(std::move(f)) {}"))
    for doc, signature, body in ctors:
        out.append((wrap_comment(doc, "  ") if doc else "") + "  " + signature +
                   (body if plain else ";") + "\n")
    if t.methods:
        out.append(methods(t))
    out.append("\n")
    for f in t.fields:
        if inline:
            out.append("  %s %s() const { return f_.%s%s; }\n"
                       % (f.getter_type(), f.name, f.name, f.read))
        else:
            out.append("  %s %s() const;\n" % (f.getter_type(), f.name))
    for f in t.derived:
        if inline:
            out.append("  %s %s() const { return %s_; }\n" % (f.getter_type(), f.name, f.name))
        else:
            out.append("  %s %s() const;\n" % (f.getter_type(), f.name))
    if t.packed():
        out.append("  Fields fields() const;\n")
    else:
        out.append("  const Fields& fields() const%s\n" % (" { return f_; }" if inline else ";"))
    out.append(visit_fields(t))
    if t.copy_with:
        out.append("\n  // The value with the set changes applied.\n"
                   "  %s copyWith(const Changes& c) const;\n" % N)
    if inline:
        out.append("\n  bool operator==(const %s& o) const { return f_ == o.f_; }\n" % N)
    else:
        out.append("\n  bool operator==(const %s& o) const;\n" % N)
    out.append("  size_t hash() const;\n  QString toString() const;\n\n private:\n")
    if inline:
        if t.init:
            out.append("  // Sets the derived values; may normalise the fields.\n  void init();\n")
        out.append("  Fields f_;\n")
        for f in t.derived:
            out.append(f.declaration("  ", "_"))
    else:
        out.append("  // The fields with the values derived from them.\n  struct Data;\n")
        if t.init:
            out.append("  // Sets the derived values.\n  static void init(Data& d);\n")
        out.append("  std::shared_ptr<const Data> d_;\n")
    out.append("};\n")
    return "".join(out)


def shared_tail(t):
    out = ["\n" + (wrap_comment(t.fields_doc) if t.fields_doc else ""),
           fields_struct(t, t.fields_name, "")]
    if t.copy_with:
        out.append("\n" + (wrap_comment(t.changes_doc) if t.changes_doc else ""))
        out.append(changes_struct(t, t.changes_name, ""))
    if not t.packed():
        out.append("\nstruct %s::Data : %s {\n  explicit Data(%s f) : %s(std::move(f)) {}\n"
                   % (t.name, t.fields_name, t.fields_name, t.fields_name))
        out += [f.declaration("  ") for f in t.derived]
        out.append("};\n")
        return "".join(out)
    utf8 = [f for f in t.fields if f.in_pack]
    out.append("\n// The fields as kept: the UTF-8 ones in one block.\n"
               "struct %s::Data {\n  explicit Data(%s f);\n  %s fields() const;\n"
               % (t.name, t.fields_name, t.fields_name))
    for f in utf8:
        out.append("  %s %s() const { return utf8.get<%s>(%d); }\n"
                   % (f.type, f.name, f.type, t.pack_index(f)))
    out += [f.declaration("  ") for f in t.fields if not f.in_pack]
    out.append("  value::Utf8Pack utf8;  // %s\n" % ", ".join(f.name for f in utf8))
    out += [f.declaration("  ") for f in t.derived]
    out.append("  bool sameFields(const Data& o) const;\n};\n")
    return "".join(out)


def header(entry, types):
    out = [HEADER_NOTE, "#pragma once\n\n"]
    held = {UTF8_INCLUDE} if any(f.in_pack for t in types for f in t.fields) else set()
    includes = sorted(set(entry.get("includes", [])) | held | {"<QString>", "<cstdint>", "<memory>",
                                                               "<optional>"})
    local = [i for i in includes if not i.startswith("<")]
    system = [i for i in includes if i.startswith("<")]
    out += ['#include "%s"\n' % i for i in local]
    if local:
        out.append("\n")
    out += ["#include %s\n" % i for i in system if i[1].isupper()]
    out.append("\n")
    out += ["#include %s\n" % i for i in system if not i[1].isupper()]
    forward = entry.get("forward", [])
    if forward:
        out.append("\nnamespace ketrion_generated {\n")
        out += ["class %s;\n" % c for c in forward]
        out.append("}  // namespace ketrion_generated\n")
    out.append("\nnamespace plovix {\n")
    for t in types:
        if t.holder == "shared":
            out.append("\nstruct %s;\n" % t.fields_name)
            if t.copy_with:
                out.append("struct %s;\n" % t.changes_name)
    for t in types:
        out.append(class_text(t))
    for t in types:
        if t.holder == "shared":
            out.append(shared_tail(t))
    out.append("\n}  // namespace plovix\n")
    return "".join(out)


def source(entry, types):
    out = [HEADER_NOTE, '#include "%s_values.h"\n\n#include "%s.h"\n'
           '#include "plovix/core/misc/value_record.h"\n\nnamespace plovix {\n'
           % (entry["name"], entry["name"])]
    for t in types:
        N = t.name
        out.append("\n// %s\n\n" % N)
        if t.holder == "inline":
            if t.init:
                if t.default_ctor:
                    out.append("%s::%s() { init(); }\n" % (N, N))
                out.append("%s::%s(Fields f) : f_(std::move(f)) { init(); }\n\n" % (N, N))
        else:
            made = ("  auto d = std::make_shared<Data>(std::move(f));\n  init(*d);\n  d_ = std::move(d);\n"
                    if t.init else "  d_ = std::make_shared<const Data>(std::move(f));\n")
            if t.default_ctor:
                # Values are immutable: every default one shares a single Data, made once.
                out.append("%s::%s() {\n  static const %s kDefault{Fields{}};\n  d_ = kDefault.d_;\n}\n\n"
                           % (N, N, N))
            out.append("%s::%s(Fields f) {\n%s}\n\n" % (N, N, made))
            if t.packed():
                out.append(packed_data(t))
                out.append("%s::Fields %s::fields() const { return d_->fields(); }\n" % (N, N))
            else:
                out.append("const %s::Fields& %s::fields() const { return *d_; }\n" % (N, N))
            for f in t.fields + t.derived:
                out.append("%s %s::%s() const { return %s; }\n"
                           % (f.getter_type(), N, f.name, t.value_at(f)))
            same = ("d_->sameFields(*o.d_)" if t.packed()
                    else "static_cast<const Fields&>(*d_) == *o.d_")
            out.append("\nbool %s::operator==(const %s& o) const {\n"
                       "  return d_ == o.d_ || %s;\n}\n\n" % (N, N, same))
        if t.copy_with:
            out.append("%s %s::copyWith(const Changes& c) const {\n  Fields f = fields();\n"
                       % (N, N))
            for f in t.fields:
                out.append("  if (c.%s) f.%s = *c.%s;\n" % (f.name, f.name, f.name))
            out.append("  return %s(std::move(f));\n}\n\n" % N)
        # A field held in UTF-8 hashes its bytes: nothing is made again.
        if t.packed():
            args = "".join(", %s" % t.value_at(f) for f in t.fields if not f.in_pack)
            args += ", d_->utf8"
        else:
            args = "".join(", %s" % (t.at(f.name) if f.utf8 else t.value_at(f))
                           for f in t.fields)
        out.append("size_t %s::hash() const { return value::hashAll(\"%s\"%s); }\n\n"
                   % (N, N, args))
        out.append("QString %s::toString() const {\n  return value::TextForm(u\"%s\")\n" % (N, N))
        for f in t.fields:
            out.append("      .add(u\"%s\", %s)\n" % (f.name, t.value_at(f)))
        out.append("      .str();\n}\n")
    out.append("\n}  // namespace plovix\n")
    return "".join(out)


def packed_data(t):
    N, F = t.name, t.fields_name
    plain = [f for f in t.fields if not f.in_pack]
    utf8 = [f for f in t.fields if f.in_pack]
    out = ["%s::Data::Data(%s f)\n    : " % (N, F)]
    inits = ["%s(std::move(f.%s))" % (f.name, f.name) for f in plain]

    def part(f):
        if f.utf8:
            return "f.%s.bytes()" % f.name
        return "value::Utf8Held<%s>(std::move(f.%s)).bytes()" % (f.type, f.name)
    inits.append("utf8({%s})" % ", ".join(part(f) for f in utf8))
    out.append(",\n      ".join(inits) + " {}\n\n")
    out.append("%s %s::Data::fields() const {\n  %s f;\n" % (F, N, F))
    for f in plain:
        out.append("  f.%s = %s;\n" % (f.name, f.name))
    for f in utf8:
        if f.utf8:
            out.append("  f.%s = %s::fromBytes(utf8.part(%d));\n"
                       % (f.name, f.held_type, t.pack_index(f)))
        else:
            out.append("  f.%s = %s();\n" % (f.name, f.name))
    out.append("  return f;\n}\n\n")
    same = " &&\n         ".join(["%s == o.%s" % (f.name, f.name) for f in plain] +
                                 ["utf8 == o.utf8"])
    out.append("bool %s::Data::sameFields(const Data& o) const {\n  return %s;\n}\n\n"
               % (N, same))
    return "".join(out)


def main():
    schema, out_dir = read_arguments("gen_value_types.py", fail)
    sources, seen = [], set()
    for entry in schema["files"]:
        types = []
        for spec in entry["types"]:
            t = Type(spec)
            if t.name in seen:
                fail("type %s appears twice" % t.name)
            seen.add(t.name)
            types.append(t)
        name = entry["name"]
        write_if_changed(os.path.join(out_dir, "include", name + "_values.h"), header(entry, types))
        src = os.path.join(out_dir, "src", os.path.basename(name) + "_values.cpp")
        write_if_changed(src, source(entry, types))
        sources.append(src)
    write_if_changed(os.path.join(out_dir, "sources.txt"), ";".join(sources))


if __name__ == "__main__":
    main()
