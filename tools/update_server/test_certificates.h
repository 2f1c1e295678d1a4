#pragma once

#include <string>
#include <vector>

// A folder of throw-away TLS material made by make_test_certificates.py for one test
// run: a test authority, a server certificate for localhost and 127.0.0.1 signed by it,
// one signed by it for another host name, and an unrelated authority. The folder is
// removed with this object.
class TestCertificates {
public:
    // Throws std::runtime_error when the material cannot be made.
    TestCertificates(const std::string& python, const std::string& script);
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // "ca.pem", "server.pem", "server.key", "other-host.pem", "other-host.key",
    // "stranger-ca.pem": the file's full path.
    std::string file(const std::string& name) const { return m_folder + "/" + name; }

    // The local update server's options that make it present the certificate `name`
    // ("server" or "other-host") with its key.
    std::vector<std::string> serverOptions(const std::string& name) const
    {
        return {"--tls-cert", file(name + ".pem"), "--tls-key", file(name + ".key")};
    }

private:
    std::string m_folder;
};
