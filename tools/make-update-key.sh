#!/bin/sh
# Makes the maker's key pair for signed updates and prints the UpdateKey setting's value.
#
#   tools/make-update-key.sh [PRIVATE_KEY_PEM]     (default: maker-update-key.pem)
#
# The private key (kept by the maker alone, mode 600) signs each update:
#   openssl dgst -sha256 -sign maker-update-key.pem update.bin | base64 -w0
# The line printed last goes into UpdateKey (or QUARN_UPDATE_KEY) on every machine that
# is to take only the maker's updates.
set -eu
key=${1:-maker-update-key.pem}
if [ -e "$key" ]; then
    echo "make-update-key: $key exists; not replaced" >&2
    exit 1
fi
(umask 077 && openssl ecparam -name prime256v1 -genkey -noout -out "$key")
echo "private key: $key (keep it secret; it signs updates)" >&2
echo "UpdateKey:" >&2
openssl pkey -in "$key" -pubout -outform DER | base64 -w0
echo
