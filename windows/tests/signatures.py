"""What osslsigncode concludes of a Windows program's signature and time
stamp: for the signing test under Wine and for make windows signing as a
maintainer starts it (tests/scripts/test_maintainer_signing.py)."""

import subprocess


def verified(exe, ca=None, tsa_root=None):
    """What osslsigncode verify concludes: its lines that say, in order."""
    command = ["osslsigncode", "verify"]
    command += ["-CAfile", str(ca)] if ca else []
    command += ["-TSA-CAfile", str(tsa_root)] if tsa_root else []
    said = subprocess.run(
        [*command, "-in", str(exe)], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True
    ).stdout
    wanted = (
        "Signature verification:",
        "No signature found",
        "Timestamp Server Signature verification:",
    )
    return [line.strip() for line in said.splitlines() if line.startswith(wanted)] or ["no answer"]
