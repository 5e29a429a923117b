#pragma once
// Typed collections over a Database. A record type T supplies, through
// CollectionTraits<T>:
//   static Row serialize(const T&, int64_t& key);  // values and key
//   static T deserialize(const Row&);
// Records are found by identifier: the key is keyHash of it.

#include "platform/db/database.h"

namespace platform::db {

template <class T>
struct CollectionTraits;

template <class T>
class Query;

template <class T>
class Collection {
 public:
  Collection(Database& db, int index) : db_(&db), index_(index) {}

  Database& database() const { return *db_; }
  int index() const { return index_; }

  void put(const T& record) {
    int64_t key = 0;
    Row row = CollectionTraits<T>::serialize(record, key);
    db_->put(index_, key, row);
  }
  // The record with its card (the collection keeps cards).
  void put(const T& record, const QByteArray& card) {
    int64_t key = 0;
    Row row = CollectionTraits<T>::serialize(record, key);
    db_->put(index_, key, row, &card);
  }
  void putAll(const std::vector<T>& records) {
    db_->writeTxn([&] {
      for (const auto& r : records) put(r);
    });
  }
  std::optional<T> get(const QString& id) const { return getByKey(keyHash(id)); }
  std::optional<T> getByKey(int64_t key) const {
    auto row = db_->get(index_, key);
    if (!row) return std::nullopt;
    return CollectionTraits<T>::deserialize(*row);
  }
  // One text property of the rows with these keys, as stored (UTF-8).
  std::vector<std::string> utf8Values(const std::vector<int64_t>& keys, int property) const {
    return db_->utf8Values(index_, keys, property);
  }
  // The same from a worker; none when the database cannot give one.
  std::shared_ptr<const TextReader> textReader(int property) const {
    return db_->textReader(index_, property);
  }
  bool remove(const QString& id) { return db_->remove(index_, keyHash(id)); }
  void clear() { db_->clear(index_); }
  int64_t count() const { return db_->count(index_); }

  Query<T> filter() const { return Query<T>(*db_, index_); }
  Query<T> where() const { return filter(); }

 private:
  Database* db_;
  int index_;
};

template <class T>
class Query {
 public:
  Query(Database& db, int index) : db_(&db), index_(index) {}

  Query& equalTo(int property, Value value) {
    spec_.conditions.push_back({property, Condition::Op::equalTo, std::move(value)});
    return *this;
  }
  // Case-sensitive substring test.
  Query& contains(int property, const QString& text) {
    spec_.conditions.push_back({property, Condition::Op::contains, text});
    return *this;
  }
  Query& sortBy(int property, bool descending = false) {
    spec_.sortProperty = property;
    spec_.descending = descending;
    return *this;
  }
  Query& limit(int64_t n) {
    spec_.limit = n;
    return *this;
  }

  std::vector<T> findAll() const {
    std::vector<T> out;
    for (const auto& row : db_->find(index_, spec_))
      out.push_back(CollectionTraits<T>::deserialize(row));
    return out;
  }
  std::optional<T> findFirst() const {
    QuerySpec one = spec_;
    one.limit = 1;
    auto rows = db_->find(index_, one);
    if (rows.empty()) return std::nullopt;
    return CollectionTraits<T>::deserialize(rows.front());
  }
  int64_t count() const { return db_->count(index_, spec_); }
  // The keys of the matches.
  std::vector<int64_t> findKeys() const { return db_->findKeys(index_, spec_); }
  // One property (1-based) of every match.
  std::vector<Value> findValues(int property) const {
    return db_->findValues(index_, spec_, property);
  }

  // Delivers the results after every commit that changed the collection,
  // and at once when `fireImmediately`.
  Subscription watch(std::function<void(const std::vector<T>&)> onResults,
                     bool fireImmediately = true) const {
    Query copy = *this;
    auto deliver = [copy, onResults = std::move(onResults)] { onResults(copy.findAll()); };
    if (fireImmediately) deliver();
    return db_->watch(index_, deliver);
  }

  const QuerySpec& spec() const { return spec_; }

 private:
  Database* db_;
  int index_;
  QuerySpec spec_;
};

}  // namespace platform::db
