"""One table of signature cases for both builds: quarn-update (Linux, OpenSSL) and the
Windows download under Wine (CNG) run the same rows against the local update server.

Keys and signatures are real: made by the openssl command in a folder of the test's own.
Each row says how the server signs, whether the maker's key is set, and what comes of it:
the update taken, or refused with the row's text (where the signature was read, the
header's name or the signature file's path, stands for {where}).
"""

import base64
import dataclasses
import os
import subprocess

HEADER = "X-Quarn-Signature"
MISSING = "The update carries no signature ({where}), but the maker's key (UpdateKey) is set, so the update was not used."
NOT_BASE64 = "The update's signature ({where}) is not base64, so the update was not used."
MALFORMED = "The update's signature ({where}) is not an ECDSA signature in DER form, so the update was not used."
WRONG = ("The update's signature ({where}) does not match the update and the maker's key (UpdateKey): the update "
         "was changed on its way, or signed with another key, so it was not used.")
KEY_MUST_BE = ("an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as openssl pkey -pubout "
               "-outform DER | base64 -w0 prints it")


def openssl(*args, data=None):
    return subprocess.run(["openssl", *args], input=data, stdout=subprocess.PIPE, check=True).stdout


class Keys:
    """The maker's key pair and another one, as a maker makes them (tools/make-update-key.sh)."""

    def __init__(self, folder):
        self.folder = folder
        self.maker = self.make("maker")
        self.other = self.make("other")
        self.maker_public = self.public(self.maker)
        self.other_public = self.public(self.other)

    def make(self, name):
        path = os.path.join(self.folder, name + ".pem")
        openssl("ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", path)
        return path

    @staticmethod
    def public(private):
        return base64.b64encode(openssl("pkey", "-in", private, "-pubout", "-outform", "DER")).decode()

    def signature_der(self, data, key=None):
        return openssl("dgst", "-sha256", "-sign", key or self.maker, data=data)

    def signature(self, data, key=None):
        return base64.b64encode(self.signature_der(data, key)).decode()

    def not_a_key(self):
        """Texts that are no P-256 key: a P-384 key, an RSA key, the maker's key with its
        point moved off the curve, and words."""
        p384 = os.path.join(self.folder, "p384.pem")
        openssl("ecparam", "-name", "secp384r1", "-genkey", "-noout", "-out", p384)
        rsa = os.path.join(self.folder, "rsa.pem")
        openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", rsa)
        der = bytearray(base64.b64decode(self.maker_public))
        der[-1] ^= 0x01
        return {"P-384": self.public(p384), "RSA": self.public(rsa),
                "off the curve": base64.b64encode(bytes(der)).decode(), "words": "my-maker-key"}


@dataclasses.dataclass
class Case:
    name: str
    key_set: bool
    sign: str           # how the server signs: "maker", "other", "none", or "text" (send `text`)
    refused: str = None  # the text of the refusal; None: the update is taken
    text: str = None


def cases(keys, update):
    """The rows for an update of the bytes `update`."""
    good = keys.signature_der(update)
    return [
        Case("signed by the maker", True, "maker"),
        Case("unsigned", True, "none", MISSING),
        Case("a signature of other bytes", True, "text", WRONG, keys.signature(update[:-1] + b"\x00")),
        Case("signed with another key", True, "other", WRONG),
        Case("a truncated signature", True, "text", MALFORMED, base64.b64encode(good[:-1]).decode()),
        Case("a signature cut mid-text", True, "text", NOT_BASE64, base64.b64encode(good).decode()[:-3]),
        Case("not base64", True, "text", NOT_BASE64, "not*base64!"),
        Case("no key set, unsigned", False, "none"),
        Case("no key set, signed", False, "maker"),
        Case("no key set, a signature that is no signature", False, "text", None, "not*base64!"),
    ]


def server_options(case, keys):
    if case.sign == "maker":
        return ["--sign-key", keys.maker]
    if case.sign == "other":
        return ["--sign-key", keys.other]
    if case.sign == "text":
        return ["--signature", case.text]
    return []
