#pragma once
// The preference file's JSON form: one object of typed values. Integers are
// written as integers and doubles always with a fraction or exponent, so each
// value reads back as the kind it was stored with.

#include "platform/prefs/preference_store.h"

#include <QByteArray>

#include <map>
#include <optional>

namespace platform {

QByteArray writePreferenceJson(const std::map<QString, PreferenceStore::Value>& values);
QByteArray writePreferenceValue(const PreferenceStore::Value& value);

// Nothing (and the reason in *error) when the bytes are not such an object.
// Members of a kind the store does not read are kept as their JSON text.
std::optional<std::map<QString, PreferenceStore::Value>> parsePreferenceJson(
    const QByteArray& bytes, QString* error);

// A JSON string literal of the text, quotes included.
QByteArray jsonQuote(const QString& text);

}  // namespace platform
