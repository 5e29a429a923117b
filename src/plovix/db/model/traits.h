/*
 * Generates the glue between a record type and the typed collections. The serializer's return
 * value becomes the key and its out parameter the row, so both come from a single call.
 */
#pragma once
// Ties a record type to its converters for the typed collections.

#include "platform/db/collection.h"

// Use it at global scope, after both functions are declared: it specializes a template of
// platform::db and adds the plovix prefix to the names it is given.
#define PLOVIX_DB_TRAITS(T, serializeFn, deserializeFn)                                 \
  template <>                                                                           \
  struct platform::db::CollectionTraits<plovix::T> {                                    \
    static Row serialize(const plovix::T& r, int64_t& key) {                            \
      Row row;                                                                          \
      key = plovix::serializeFn(r, row);                                                \
      return row;                                                                       \
    }                                                                                   \
    static plovix::T deserialize(const Row& row) { return plovix::deserializeFn(row); } \
  };
