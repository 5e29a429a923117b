#pragma once
// Small text functions shared across the app. Texts are UTF-16 code units;
// lengths and indices count code units.

#include <QList>
#include <QString>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <optional>

namespace plovix {

// White space wherever text is trimmed or tested: 9-13, 32, 0x85, 0xA0,
// 0x1680, 0x2000-0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF.
bool isWhiteSpace(char16_t unit);
// Both ends trimmed of that white space (U+FEFF included, unlike Qt's trim).
QString trimWhiteSpace(QStringView text);
// The language-independent Unicode lower-case mapping (final sigma included).
QString toLowerCase(QStringView text);
// Extended grapheme clusters: user-perceived characters.
qsizetype graphemeClusterCount(QStringView text);
// The first user-perceived character, upper-cased: a name's initial where its
// picture is not shown.
QString initialOf(QStringView name);

// "&amp;" then "&lt;" then "&gt;", three passes in that order.
QString parseHtmlEntities(const QString& text);
// Drops one trailing white-space code unit when trimEnd is set.
QString trimOne(const QString& text, bool trimEnd);
// "3:05": whole minutes (never folded into hours), seconds padded to two.
QString prettyPrintDuration(std::chrono::milliseconds duration);
// "42 seconds" below a minute, else "2:07 minutes".
QString prettyPrintDurationDifference(std::chrono::milliseconds duration);
// The text without the first of the symbols (in list order) it starts with.
QString removePrependedSymbol(const QString& text, const QList<QString>& symbols);
// "" stays ""; a value already starting with one of the prefixes stays (none
// when it is that prefix alone); otherwise prefix + value.
std::optional<QString> prependIfMissing(const QString& value, const QString& prefix,
                                        const QList<QString>& prefixes);
// "#rrggbb", or with opacity "#rrggbb · 50%" ("transparent" for alpha 0).
QString colorValueToDisplayHex(uint32_t argb, bool displayOpacity = true);

}  // namespace plovix
