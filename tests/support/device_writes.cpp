#include "device_writes.h"

#include <QCryptographicHash>

#include <algorithm>
#include <fstream>

#include "update_payload.h"
#include "update_writes.h"

namespace {

Write WriteOf(const QByteArray& bytes)
{
    return {static_cast<std::uint32_t>(bytes.size()),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

}  // namespace

std::vector<Write> RecordedWrites(const std::string& recordFile)
{
    std::vector<Write> writes;
    std::ifstream lines(recordFile);
    std::uint32_t length = 0;
    std::string digest;
    while (lines >> length >> digest) writes.emplace_back(length, QString::fromStdString(digest));
    return writes;
}

std::vector<Write> ProtocolWrites(const QByteArray& update)
{
    return TakenWrites(update, static_cast<std::size_t>(-1));
}

std::vector<Write> TakenWrites(const QByteArray& update, std::size_t taken, std::uint32_t shortBy)
{
    std::vector<QByteArray> blocks;
    for (const UpdateWrite& write : UpdateWrites(static_cast<std::size_t>(update.size())))
        blocks.push_back(update.mid(static_cast<qsizetype>(write.offset), static_cast<qsizetype>(write.length)));
    blocks.resize(std::min(taken, blocks.size()));
    if (!blocks.empty()) blocks.back().chop(shortBy);
    std::vector<Write> writes;
    for (const QByteArray& block : blocks) writes.push_back(WriteOf(block));
    return writes;
}

QByteArray GeneratedUpdate(std::uint32_t size)
{
    QByteArray update(static_cast<qsizetype>(size), '\0');
    for (std::uint32_t i = 0; i < size; ++i) update[i] = static_cast<char>(GeneratedUpdateByte(i));
    return update;
}
