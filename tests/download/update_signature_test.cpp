// The maker's signature: the key setting's form, the DER of a signature, the check through
// OpenSSL with real keys and signatures that the openssl command makes, and the download
// worker that refuses an update before it counts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base64_encoding.h"
#include "message_printing.h"
#include "core/texts.h"
#include "download/base64.h"
#include "download/download_worker.h"
#include "download/ecdsa_signature.h"
#include "download/p256_curve.h"
#include "download/sha256_openssl.h"
#include "download/signature_check_openssl.h"
#include "download/update_key.h"
#include "download/update_signature.h"
#include "event_log.h"
#include "recording_notifier.h"
#include "recording_update_sink.h"
#include "scripted_http_layer.h"

namespace {

// Where the downloads of these tests put the update.
RecordingUpdateSink updateSink;

using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

// The std::string form of the encoder, used for keys as well as signatures, since both reach the
// code under test as base64 text.
std::string Base64Encoded(const Bytes& bytes)
{
    return EncodeBase64(bytes.data(), bytes.size());
}

// A folder of keys and signatures made by the openssl command, as a maker makes them.
class OpenSslFolder {
public:
    // Gives each instance its own new directory, so two runs on one machine do not overwrite each
    // other's keys.
    OpenSslFolder()
    {
        // mkdtemp writes the chosen name over the six X in place, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/quarn-keys-XXXXXX";
        // The returned pointer leads back into the local array; m_path takes a copy before the
        // array goes out of scope.
        m_path = ::mkdtemp(pattern);
    }
    ~OpenSslFolder() { std::filesystem::remove_all(m_path); }

    std::string path(const std::string& name) const { return m_path + "/" + name; }

    // Runs a shell command in the folder; its standard output.
    Bytes run(const std::string& command) const
    {
        Bytes out;
        // The && keeps the command from running elsewhere if the cd fails. The pipe carries
        // standard output only, so what openssl writes to standard error shows up in the test's
        // own output and does not mix with the DER bytes.
        FILE* pipe = ::popen(("cd '" + m_path + "' && " + command).c_str(), "r");
        if (pipe == nullptr) return out;
        std::uint8_t buffer[4096];
        // Output is gathered by count and not as a C string, because DER may hold zero bytes. A
        // count of 0 ends the loop.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.insert(out.end(), buffer, buffer + n);
        // pclose waits for the shell and gives its exit status. A failing command is reported here
        // by its text, but the caller still gets whatever was printed, so later expectations may
        // fail as well.
        EXPECT_EQ(::pclose(pipe), 0) << command;
        return out;
    }

    void write(const std::string& name, const Bytes& bytes) const
    {
        // The temporary stream is flushed and closed at the end of this statement, so a command
        // started afterwards sees the whole file.
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // Returns a file name relative to the folder, which is what publicKey and sign expect, because
    // run changes into the folder first. Names go into the shell command unquoted and so must be
    // plain words.
    std::string makeKey(const std::string& name, const std::string& curve = "prime256v1") const
    {
        run("openssl ecparam -name " + curve + " -genkey -noout -out " + name + ".pem");
        return name + ".pem";
    }
    // The public half as one line of base64 over its DER, the form ParseUpdateKey reads. The
    // options are appended last, which is how a test asks for the compressed point.
    std::string publicKey(const std::string& pem, const std::string& options = "") const
    {
        const Bytes der = run("openssl pkey -in " + pem + " -pubout -outform DER " + options);
        return Base64Encoded(der);
    }
    // Signs the SHA-256 digest of the data and returns the DER signature. ECDSA takes a new random
    // number each time, so two calls on the same data give different bytes; a test that compares
    // signature text must keep one result.
    Bytes sign(const std::string& pem, const Bytes& data) const
    {
        // Each call overwrites the same data.bin, so the folder serves one signing at a time.
        write("data.bin", data);
        return run("openssl dgst -sha256 -sign " + pem + " data.bin");
    }

private:
    std::string m_path;
};

// Repeatable filler that differs from byte to byte. With seed 7 it starts 7, 38, 69; at index 9
// the sum 286 is cut to its low eight bits, 30.
Bytes Data(std::size_t size, std::uint8_t seed)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return data;
}

// Reads big-endian hex, two digits a byte: "6b17..." gives out[0] = 0x6b and out[1] = 0x17. The
// string must hold two digits for each byte of the coordinate, as its length is not checked.
P256Coordinate Hex(const char* hex)
{
    P256Coordinate out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return out;
}

TEST(P256CurveTest, TheGeneratorIsOnTheCurveAndNeighboursAreNot)
{
    const P256Coordinate gx = Hex("6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296");
    const P256Coordinate gy = Hex("4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5");
    EXPECT_TRUE(IsOnP256Curve(gx, gy));
    P256Coordinate other = gy;
    // Flips the lowest bit of y, 0xf5 to 0xf4 in the last byte. For one x only y and p - y fit the
    // equation, so this neighbour cannot.
    other[31] ^= 1;
    EXPECT_FALSE(IsOnP256Curve(gx, other));
    other = gx;
    other[0] ^= 0x80;
    EXPECT_FALSE(IsOnP256Curve(other, gy));
    // -G has y = p - gy; y + p (past the field) is refused although it is the same residue.
    const P256Coordinate p = Hex("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    // p is the smallest value outside the field's range of 0 to p - 1; it is tried in each
    // coordinate in turn.
    EXPECT_FALSE(IsOnP256Curve(gx, p));
    EXPECT_FALSE(IsOnP256Curve(p, gy));
}

// Two key pairs are made once for the whole suite, since each costs an openssl process. Tests
// share the folder and may add files, but must leave maker.pem and other.pem as they are.
class MakerKeys : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist before makeKey can write into it.
        folder = new OpenSslFolder;
        maker = folder->makeKey("maker");
        other = folder->makeKey("other");
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the directory with its private keys.
        delete folder;
        folder = nullptr;
    }
    // The sink is one object for the whole file, so it is emptied on both sides of a test to keep
    // one test's update out of the next.
    void SetUp() override { updateSink.reset(); }
    void TearDown() override { updateSink.reset(); }

    // Takes the public key through the same parser as the setting. If parsing fails, the test is
    // marked failed and an empty key comes back, so the empty optional is not read.
    static UpdateKey Key(const std::string& pem)
    {
        const auto key = ParseUpdateKey(folder->publicKey(pem));
        EXPECT_TRUE(key.has_value());
        return key.value_or(UpdateKey{});
    }

    static inline OpenSslFolder* folder = nullptr;
    // These two hold the names of the PEM files, not the keys themselves.
    static inline std::string maker;
    static inline std::string other;
};

std::string Text(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

TEST_F(MakerKeys, OnlyAP256KeyAsOpensslWritesItIsAKey)
{
    const std::string good = folder->publicKey(maker);
    const auto key = ParseUpdateKey(good);
    ASSERT_TRUE(key.has_value());
    // The parsed key keeps the full DER, so encoding it again must give back the very same text.
    EXPECT_EQ(Base64Encoded(key->subjectPublicKeyInfo), good);
    // The point is the last 64 bytes of the DER.
    EXPECT_TRUE(std::equal(key->x.begin(), key->x.end(), key->subjectPublicKeyInfo.end() - 64));
    EXPECT_TRUE(std::equal(key->y.begin(), key->y.end(), key->subjectPublicKeyInfo.end() - 32));

    folder->run("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -out rsa.pem 2>/dev/null");
    folder->run("openssl genpkey -algorithm ED25519 -out ed.pem");
    Bytes offCurve = *DecodeBase64(good);
    // The last byte is the low end of y, so the DER stays well formed and only the curve equation
    // can refuse the key.
    offCurve.back() ^= 1;
    Bytes longer = *DecodeBase64(good);
    longer.push_back(0);
    // Each entry breaks one thing. An uncompressed P-256 key is 91 bytes, or 124 characters of
    // base64; dropping the last four leaves valid base64 for 90 bytes, so the cut text has to be
    // refused for its DER and not for its encoding.
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"a P-384 key", folder->publicKey(folder->makeKey("p384", "secp384r1"))},
        {"a key on secp256k1", folder->publicKey(folder->makeKey("k1", "secp256k1"))},
        {"an RSA key", folder->publicKey("rsa.pem")},
        {"an Ed25519 key", folder->publicKey("ed.pem")},
        {"the point compressed", folder->publicKey(maker, "-ec_conv_form compressed")},
        {"the point moved off the curve", Base64Encoded(offCurve)},
        {"a byte more", Base64Encoded(longer)},
        {"the text cut short", good.substr(0, good.size() - 4)},
        {"white space inside", good.substr(0, 20) + " " + good.substr(20)},
        {"the private key's PEM", Text(folder->run("cat maker.pem"))},
        {"empty", ""},
        {"words", "my-maker-key"},
    };
    for (const auto& c : refused) EXPECT_FALSE(ParseUpdateKey(c.text).has_value()) << c.what;
}

TEST(EcdsaSignatureTest, OnlyDersOneSpellingOfTwoPositiveNumbersIsASignature)
{
    const Bytes r32(32, 0x11), s32(32, 0x22);
    // Tag 0x02, a one-byte length, then the content as given, with no zero added or removed, so
    // that badly spelled numbers can be built too. The content must stay below 128 bytes.
    auto integer = [](Bytes content) {
        Bytes out{0x02, static_cast<std::uint8_t>(content.size())};
        out.insert(out.end(), content.begin(), content.end());
        return out;
    };
    // Two 32-byte numbers take 34 bytes each with tag and length, so the usual sequence starts
    // 0x30 0x44, 68 bytes of content.
    auto sequence = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        Bytes out{0x30, static_cast<std::uint8_t>(a.size())};
        out.insert(out.end(), a.begin(), a.end());
        return out;
    };
    // DER integers are signed: a first byte of 0x80 reads as negative, and the same 32 bytes
    // behind a zero read as positive. Both spellings are tried below.
    Bytes high(32, 0x80);
    Bytes highPadded = high;
    highPadded.insert(highPadded.begin(), 0x00);

    const auto good = ParseDerEcdsaSignature(sequence(integer(r32), integer(s32)));
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(Bytes(good->r.begin(), good->r.end()), r32);
    EXPECT_EQ(Bytes(good->s.begin(), good->s.end()), s32);
    // A number with its high bit set takes a leading zero; a short number is padded in front.
    const auto padded = ParseDerEcdsaSignature(sequence(integer(highPadded), integer({0x05})));
    ASSERT_TRUE(padded.has_value());
    EXPECT_EQ(Bytes(padded->r.begin(), padded->r.end()), high);
    EXPECT_EQ(padded->s[31], 0x05);
    EXPECT_EQ(Bytes(padded->s.begin(), padded->s.end() - 1), Bytes(31, 0));

    Bytes trailing = sequence(integer(r32), integer(s32));
    trailing.push_back(0);
    Bytes longForm = sequence(integer(r32), integer(s32));
    // Turns 30 44 into 30 81 44. BER allows that spelling of 68, but DER wants the short form for
    // lengths below 128.
    longForm.insert(longForm.begin() + 1, 0x81);
    Bytes wrongTag = sequence(integer(r32), integer(s32));
    wrongTag[0] = 0x31;
    // Starts with 0x11, so it is a positive number without padding and only its 33 bytes can be
    // the reason for refusal.
    Bytes tooLong(33, 0x11);
    const Bytes whole = sequence(integer(r32), integer(s32));
    const struct {
        const char* what;
        Bytes der;
    } refused[] = {
        {"nothing", {}},
        {"a byte after the sequence", trailing},
        {"a long-form length", longForm},
        {"not a sequence", wrongTag},
        {"one number", sequence(integer(r32), {})},
        {"three numbers", sequence(sequence(integer(r32), integer(s32)), integer(s32))},
        {"a needless leading zero", sequence(integer(Bytes{0x00, 0x05}), integer(s32))},
        {"a negative number", sequence(integer(high), integer(s32))},
        {"an empty number", sequence(integer({}), integer(s32))},
        {"zero", sequence(integer({0x00}), integer(s32))},
        {"a number past 32 bytes", sequence(integer(tooLong), integer(s32))},
        {"the sequence cut short", Bytes(whole.begin(), whole.end() - 1)},
    };
    for (const auto& c : refused) EXPECT_FALSE(ParseDerEcdsaSignature(c.der).has_value()) << c.what;
}

// The expected message for a failure whose text names the header the signature came in.
texts::Message Where(texts::Text pattern)
{
    return texts::Message(pattern, {texts::Message::Outside(kSignatureHeader)});
}

TEST_F(MakerKeys, OpenSslChecksRealSignaturesOfTheMaker)
{
    const Bytes update = Data(5000, 7);
    Bytes changed = update;
    // One flipped bit among 5000 bytes is enough to give another digest.
    changed[4000] ^= 1;
    const Bytes good = folder->sign(maker, update);
    const OpenSslSignatureCheck check(Key(maker));
    const OpenSslSha256 sha256;
    // The cases fail at different stages: no text, text that is not base64, bytes that are not a
    // DER signature, and a well-formed signature that does not verify. Each stage has its own
    // message, so a maker can tell a damaged header from a wrong key.
    const struct {
        const char* what;
        std::string signature;
        texts::Message failure;  // empty: it verifies
    } cases[] = {
        {"the maker's signature", Base64Encoded(good), texts::Message()},
        {"signed with another key", Base64Encoded(folder->sign(other, update)), Where(texts::kSignatureWrong)},
        {"a signature of other bytes", Base64Encoded(folder->sign(maker, changed)), Where(texts::kSignatureWrong)},
        {"a DER cut short", Base64Encoded(Bytes(good.begin(), good.end() - 1)), Where(texts::kSignatureMalformed)},
        {"the two numbers bare (r||s)", Base64Encoded(Bytes(64, 0x42)), Where(texts::kSignatureMalformed)},
        {"not base64", "not*base64!", Where(texts::kSignatureNotBase64)},
        {"empty", "", Where(texts::kSignatureMissing)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateSignatureProblem(check, sha256, c.signature, kSignatureHeader, update.data(), update.size()),
                  c.failure)
            << c.what;
    }
    // The same signature does not pass another update, nor another key's check.
    EXPECT_EQ(
        UpdateSignatureProblem(check, sha256, Base64Encoded(good), kSignatureHeader, changed.data(), changed.size()),
        Where(texts::kSignatureWrong));
    const OpenSslSignatureCheck otherCheck(Key(other));
    EXPECT_EQ(
        UpdateSignatureProblem(otherCheck, sha256, Base64Encoded(good), kSignatureHeader, update.data(), update.size()),
        Where(texts::kSignatureWrong));
    // A key the library refuses verifies nothing.
    const OpenSslSignatureCheck noKey(UpdateKey{});
    EXPECT_EQ(
        UpdateSignatureProblem(noKey, sha256, Base64Encoded(good), kSignatureHeader, update.data(), update.size()),
        Where(texts::kSignatureWrong));
}

// A system without the means to check (Windows without CNG).
class NoMeansToCheck : public SignatureCheck {
public:
    bool available() const override { return false; }
    // Answers true on purpose: if the code skipped available() and went straight to verify,
    // updates would pass and the test below would fail.
    bool verify(const Sha256Digest&, const EcdsaSignature&) const override { return true; }
};

TEST_F(MakerKeys, WithoutTheMeansToCheckEveryUpdateIsRefusedAndSaysWhy)
{
    const Bytes update = Data(2000, 3);
    const NoMeansToCheck check;
    const OpenSslSha256 sha256;
    // A good signature, none, and one that is not base64 all get the same answer, so availability
    // is looked at before the signature's own faults.
    for (const std::string& signature : {Base64Encoded(folder->sign(maker, update)), ""s, "not*base64!"s}) {
        // The form check, which needs no update bytes, must already give this reason.
        EXPECT_EQ(SignatureFormProblem(check, signature, kSignatureHeader), texts::kSignatureUncheckable);
        EXPECT_EQ(UpdateSignatureProblem(check, sha256, signature, kSignatureHeader, update.data(), update.size()),
                  texts::kSignatureUncheckable);
    }
}

TEST_F(MakerKeys, TheDownloadCountsOnlyWhenTheSignatureOfTheBytesInMemoryVerifies)
{
    const Bytes update = Data(3000, 9);
    const std::string body(update.begin(), update.end());
    const std::string good = Base64Encoded(folder->sign(maker, update));
    const OpenSslSignatureCheck check(Key(maker));
    const OpenSslSha256 sha256;
    // Faults visible in the header alone are refused without reading the body; a signature by the
    // wrong key is found out only once the bytes are there to hash.
    const struct {
        const char* what;
        std::vector<std::string> lines;
        texts::Message failure;  // empty: the update counts
        bool bodyRead;        // whether the body was fetched before the refusal
    } cases[] = {
        {"signed", {"X-Quarn-Signature: " + good}, texts::Message(), true},
        {"the name in another letter case", {"x-quarn-signature: " + good}, texts::Message(), true},
        {"unsigned", {}, Where(texts::kSignatureMissing), false},
        {"an empty header", {"X-Quarn-Signature: "}, Where(texts::kSignatureMissing), false},
        {"not base64", {"X-Quarn-Signature: ???"}, Where(texts::kSignatureNotBase64), false},
        {"signed with another key",
         {"X-Quarn-Signature: " + Base64Encoded(folder->sign(other, update))},
         Where(texts::kSignatureWrong),
         true},
    };
    for (const auto& c : cases) {
        updateSink.reset();
        EventLog log;
        ScriptedHttpLayer http{log};
        RecordingNotifier notifier{log};
        // The s suffix keeps the embedded zeros, at which a plain literal would end. Each header
        // line ends with a zero, and the one added after the loop closes the block with an empty
        // line. The 3000 must match the size of the update.
        std::string head = "HTTP/1.1 200 OK\0Content-Length: 3000\0"s;
        for (const auto& line : c.lines) head += line + '\0';
        http.rawHeaderBlock = head + '\0';
        http.announcedLength = update.size();
        http.body = body;
        // The worker also writes to this object: verifiedText is checked after the run and holds
        // the signature text only if it verified.
        MakerSignature signature{&check, {}};
        DownloadWorker(http, "server", notifier, updateSink, sha256, {nullptr, std::nullopt, &signature});
        const std::vector<std::string> all = log.windowSide();
        if (c.failure.empty()) {
            EXPECT_EQ(all.back(), "COMPLETE 1") << c.what;
            EXPECT_EQ(signature.verifiedText, good) << c.what;
            EXPECT_EQ(updateSink.size(), update.size()) << c.what;
        } else {
            // Stops the test before end() - 2 could step in front of a shorter log.
            ASSERT_GE(all.size(), 2u) << c.what;
            // The reason must come directly before the completion, and both must be the last
            // things the window hears.
            EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()),
                      (std::vector<std::string>{"MESSAGE " + c.failure.english(), "COMPLETE 0"}))
                << c.what;
            EXPECT_EQ(log.count("COMPLETE 1"), 0) << c.what;
            EXPECT_EQ(signature.verifiedText, "") << c.what;
            // A refused update is not held for anything to write.
            EXPECT_EQ(updateSink.data(), nullptr) << c.what;
            EXPECT_EQ(http.readCalls > 0, c.bodyRead) << c.what;
        }
    }
    // Without the key a signature changes nothing, whatever it holds.
    updateSink.reset();
    EventLog log;
    ScriptedHttpLayer http{log};
    RecordingNotifier notifier{log};
    http.rawHeaderBlock = "HTTP/1.1 200 OK\0Content-Length: 3000\0X-Quarn-Signature: ???\0\0"s;
    http.announcedLength = update.size();
    http.body = body;
    DownloadWorker(http, "server", notifier, updateSink, sha256);
    EXPECT_EQ(log.windowSide().back(), "COMPLETE 1");
}

}  // namespace
