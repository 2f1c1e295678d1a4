#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One write as quarn-sim records it: the bytes taken, and their SHA-256 in lowercase hex.
using Write = std::pair<std::uint32_t, QString>;

// The writes a simulated Quarn took, from its --record file; none when there is no file.
std::vector<Write> RecordedWrites(const std::string& recordFile);

// The writes through which a Quarn receives `update`: its first 20 bytes, then its body
// from offset 1024 in writes of 2048 bytes, the last one shorter.
std::vector<Write> ProtocolWrites(const QByteArray& update);

// What a Quarn holds after a transfer that ended early: the first `taken` writes of the
// update, the last of them `shortBy` bytes short.
std::vector<Write> TakenWrites(const QByteArray& update, std::size_t taken, std::uint32_t shortBy = 0);

// The update that the local update server generates with --size (or a scenario's size).
QByteArray GeneratedUpdate(std::uint32_t size);
