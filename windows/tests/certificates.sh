# shellcheck shell=bash
# A throwaway code-signing certificate and a time-stamp authority of a
# test's own on the loopback address, for the tests that sign: the signing
# test under Wine and `make windows` signing as a maintainer starts it.
# Sourced; needs openssl and python3.

# make_signer DIR PASSWORD: DIR/signer.p12, a self-signed certificate of two
# days (its certificate alone in DIR/certificate.pem, for verifying).
make_signer() {
    local dir=$1 password=$2
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:3072 -nodes -subj "/CN=Vikorel test signer" -days 2 \
        -keyout "$dir/key.pem" -out "$dir/certificate.pem" 2>/dev/null
    openssl pkcs12 -export -inkey "$dir/key.pem" -in "$dir/certificate.pem" \
        -passout "pass:$password" -out "$dir/signer.p12"
}

# start_time_stamp_authority DIR: a root of its own (DIR/root.pem) and the
# authority's certificate for time stamping only, as RFC 3161 asks; the
# authority (windows/tests/tsa.py) answers on 127.0.0.1 until the test ends
# it (kill "$tsa_process"). Sets tsa_url and tsa_process; each answer is a
# line of DIR/log. Fails when it does not listen within 30 s.
start_time_stamp_authority() {
    local dir=$1 waited=0
    mkdir -p "$dir"
    openssl req -x509 -newkey rsa:3072 -nodes -subj "/CN=Vikorel test TSA root" -days 2 \
        -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign" \
        -keyout "$dir/root.key" -out "$dir/root.pem" 2>/dev/null
    openssl req -newkey rsa:3072 -nodes -subj "/CN=Vikorel test TSA" -keyout "$dir/tsa.key" \
        -out "$dir/tsa.csr" 2>/dev/null
    printf 'extendedKeyUsage=critical,timeStamping\nkeyUsage=critical,digitalSignature\n' >"$dir/extensions"
    openssl x509 -req -in "$dir/tsa.csr" -CA "$dir/root.pem" -CAkey "$dir/root.key" -CAcreateserial -days 2 \
        -extfile "$dir/extensions" -out "$dir/tsa.pem" 2>/dev/null
    echo 01 >"$dir/serial"
    cat >"$dir/ts.cnf" <<CONFIG
[ tsa ]
default_tsa = test_tsa
[ test_tsa ]
serial = $dir/serial
signer_cert = $dir/tsa.pem
signer_key = $dir/tsa.key
certs = $dir/root.pem
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
tsa_name = yes
CONFIG
    : >"$dir/log"
    python3 "$(dirname "${BASH_SOURCE[0]}")/tsa.py" "$dir/ts.cnf" "$dir/port" "$dir/log" &
    tsa_process=$!
    until [ -s "$dir/port" ]; do
        kill -0 "$tsa_process" 2>/dev/null && [ $waited -lt 300 ] || return 1
        sleep 0.1
        waited=$((waited + 1))
    done
    # shellcheck disable=SC2034 # read by the test that called this
    tsa_url="http://127.0.0.1:$(cat "$dir/port")/"
}
