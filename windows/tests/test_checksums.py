"""SHA256SUMS beside the downloads: it names the three downloads and the
two texts beside them, and every sum holds."""

import hashlib


def sums(session):
    lines = (session.release / "SHA256SUMS").read_text().splitlines()
    return dict(reversed(line.split(None, 1)) for line in lines if line.strip())


def test_names_the_downloads_and_the_texts_beside_them(session):
    assert sorted(sums(session)) == sorted(
        [
            "LICENSE.txt",
            "THIRD-PARTY-NOTICES.txt",
            session.download("setup").name,
            session.download("zip").name,
            "vikorel.exe",
        ]
    )


def test_every_sum_holds(session):
    wrong = [
        name
        for name, digest in sums(session).items()
        if hashlib.sha256((session.release / name).read_bytes()).hexdigest() != digest
    ]
    assert not wrong, f"the sums of {wrong} do not hold"
