"""Signing: the build's downloads are unsigned, as no certificate was given.
A throwaway self-signed certificate then signs the program, the installer
and the uninstaller it writes (windows/release/package.sh with
VIKOREL_SIGN_*): each signature verifies; without its signature the
program is the reproducible build's, and so is the uninstaller; signed
twice, the downloads are the same. Signed with a time stamp from a
time-stamp authority of the test's own on the loopback address (tsa.py,
OpenSSL's `ts`), the program and the installer carry its RFC 3161 time
stamp, by which their signatures outlive the certificate.

The certificate and the authority come from certificates.sh, which the
release's own signing test shares."""

import filecmp
import os
import signal
import struct
import subprocess
import zipfile

import pytest

import wine
from signatures import verified

PASSWORD = "throwaway-password"


def certificates(session, line):
    """Runs a line with windows/tests/certificates.sh sourced."""
    script = f'source "{session.project}/windows/tests/certificates.sh"\n{line}\n'
    return subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=120)


def without_checksum(path):
    """The file but for the PE header's checksum and the zeros that pad it
    to 8 bytes, both of which signing adds."""
    data = bytearray(path.read_bytes())
    checksum = struct.unpack_from("<I", data, 0x3C)[0] + 24 + 64  # in the optional header
    data[checksum : checksum + 4] = b"\0\0\0\0"
    data.extend(b"\0" * (-len(data) % 8))
    return bytes(data)


def unsigned(session, exe, name):
    out = session.work / name
    subprocess.run(
        ["osslsigncode", "remove-signature", "-in", str(exe), "-out", str(out)], capture_output=True
    )
    return out


@pytest.fixture(scope="module")
def signer(session):
    folder = session.work / "certificate"
    made = certificates(session, f'make_signer "{folder}" {PASSWORD}')
    assert made.returncode == 0, made.stderr
    return folder


def sign_release(session, signer, into, timestamp_url=""):
    signing = {
        "VIKOREL_SIGN_PKCS12": str(signer / "signer.p12"),
        "VIKOREL_SIGN_PASSWORD": PASSWORD,
        "VIKOREL_SIGN_TIMESTAMP_URL": timestamp_url,
    }
    packaged = subprocess.run(
        [
            "bash",
            str(session.project / "windows/release/package.sh"),
            str(session.project),
            str(session.out / "build"),
            str(into),
        ],
        capture_output=True,
        text=True,
        env={**os.environ, **signing},
        timeout=600,
    )
    assert packaged.returncode == 0, packaged.stdout + packaged.stderr
    return into


@pytest.fixture(scope="module")
def signed(session, signer):
    return sign_release(session, signer, session.work / "signed")


def install_and_keep(session, installer, keep):
    """The uninstaller exists only inside the installer: installed, its
    uninstaller and program kept, and uninstalled again."""
    installed = session.drive_c / "Program Files" / "Vikorel"
    wine.wine(installer, "/S", seconds=300)
    wine.until("the installed uninstaller", lambda: (installed / "uninstall.exe").is_file())
    keep.mkdir(parents=True, exist_ok=True)
    for name in ("uninstall.exe", "vikorel.exe"):
        (keep / name).write_bytes((installed / name).read_bytes())
    wine.wine(installed / "uninstall.exe", "/S")
    wine.until("the installation removed again", lambda: not installed.exists())
    return keep


@pytest.mark.parametrize("download", ["exe", "setup"])
def test_without_a_certificate_the_downloads_are_unsigned(session, download):
    assert "No signature found" in verified(session.download(download))[0]


@pytest.mark.parametrize("download", ["vikorel.exe", "setup"])
def test_signed_each_signature_verifies(session, signer, signed, download):
    name = download if download.endswith(".exe") else session.download("setup").name
    assert verified(signed / name, signer / "certificate.pem")[0] == "Signature verification: ok"


def test_signed_the_zip_carries_the_signed_program(session, signed):
    with zipfile.ZipFile(signed / session.download("zip").name) as download:
        assert download.read("Vikorel/vikorel.exe") == (signed / "vikorel.exe").read_bytes()


def test_without_its_signature_the_program_is_the_reproducible_builds(session, signed):
    stripped = unsigned(session, signed / "vikorel.exe", "unsigned.exe")
    assert without_checksum(stripped) == without_checksum(session.download("exe"))


def test_the_installer_writes_a_signed_uninstaller(session, signer, signed):
    from_signed = install_and_keep(
        session, signed / session.download("setup").name, session.work / "signed-installed"
    )
    from_unsigned = install_and_keep(
        session, session.download("setup"), session.work / "unsigned-installed"
    )
    assert (
        verified(from_signed / "uninstall.exe", signer / "certificate.pem")[0]
        == "Signature verification: ok"
    )
    assert filecmp.cmp(signed / "vikorel.exe", from_signed / "vikorel.exe", shallow=False)
    stripped = unsigned(session, from_signed / "uninstall.exe", "uninstall.exe")
    assert stripped.is_file(), "the signed uninstaller's signature could not be removed"
    assert without_checksum(stripped) == without_checksum(from_unsigned / "uninstall.exe")


def test_signed_twice_the_same_downloads(session, signer, signed):
    again = sign_release(session, signer, session.work / "signed-again")
    differing = filecmp.dircmp(signed, again)
    assert not (
        differing.diff_files or differing.left_only or differing.right_only
    ), differing.report()


@pytest.fixture
def time_stamp_authority(session):
    """The test's own authority on 127.0.0.1: its URL and its folder."""
    folder = session.work / "tsa"
    started = certificates(
        session,
        f'start_time_stamp_authority "{folder}" >"{folder}.out" 2>&1 &&'
        ' echo "$tsa_process $tsa_url"',
    )
    assert (
        started.returncode == 0
    ), f"the test's time-stamp authority does not listen: {started.stderr}"
    pid, url = started.stdout.split()
    yield url, folder
    os.kill(int(pid), signal.SIGTERM)


def test_signed_with_a_time_stamp(session, signer, time_stamp_authority):
    url, folder = time_stamp_authority
    stamped = sign_release(session, signer, session.work / "stamped", url)
    for name in ("vikorel.exe", session.download("setup").name):
        assert verified(stamped / name, signer / "certificate.pem", folder / "root.pem") == [
            "Timestamp Server Signature verification: ok",
            "Signature verification: ok",
        ], name
    assert (
        len((folder / "log").read_text().splitlines()) >= 2
    ), "the authority was asked for each signature"
