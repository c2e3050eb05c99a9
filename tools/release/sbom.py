#!/usr/bin/env python3
"""An SBOM for one download of a release: CycloneDX 1.6, JSON.

    sbom.py write DOWNLOAD VERSION [COMPONENTS_JSON] > DOWNLOAD.cdx.json
        The download is the document's subject: Vikorel VERSION under the
        MIT licence, with the download's SHA-256. COMPONENTS_JSON (the
        Windows build's THIRD-PARTY-NOTICES.json, written with the notices
        from what the program's link holds) names what is bundled in it:
        each with its version and SPDX licence expression. A download that
        bundles nothing (the source, the Debian package, whose libraries
        are Debian's own packages) has no components.
    sbom.py check SBOM DOWNLOAD [COMPONENTS_JSON]
        Validates SBOM against CycloneDX 1.6's JSON schema (offline, with
        python3-cyclonedx-lib) and checks that it describes DOWNLOAD (its
        checksum) and names every component of COMPONENTS_JSON with its
        version and licence.

CycloneDX, not SPDX: its schema ships in Debian 13 for an offline check, and
one document describes one download with its hash as its subject.
The document is the same bytes for the same download: its serial number is
derived from the download's checksum and its time is SOURCE_DATE_EPOCH's.
"""
import datetime
import hashlib
import json
import os
import sys
import uuid


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def read_components(path):
    if not path:
        return []
    with open(path, encoding="utf-8") as file:
        return json.load(file)["components"]


def document(download, version, components):
    checksum = sha256(download)
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    when = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
    subject = {
        "type": "application",
        "bom-ref": "vikorel",
        "name": "vikorel",
        "version": version,
        "description": os.path.basename(download),
        "licenses": [{"license": {"id": "MIT"}}],
        "hashes": [{"alg": "SHA-256", "content": checksum}],
    }
    bundled = []
    for number, component in enumerate(components, 1):
        entry = {
            "type": "library",
            "bom-ref": f"component-{number}",
            "name": component["name"],
            "version": component["version"] or "unknown",
            "licenses": [{"expression": component["licence"]}],
            "description": component["source"],
        }
        if component.get("purl"):
            entry["purl"] = component["purl"]
        bundled.append(entry)
    bom = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "serialNumber": "urn:uuid:" + str(uuid.uuid5(uuid.NAMESPACE_URL, "sha256:" + checksum)),
        "version": 1,
        "metadata": {
            "timestamp": when.strftime("%Y-%m-%dT%H:%M:%SZ"),
            "tools": {"components": [{"type": "application", "name": "vikorel tools/release/sbom.py"}]},
            "component": subject,
        },
        "components": bundled,
        "dependencies": [
            {"ref": "vikorel", "dependsOn": [c["bom-ref"] for c in bundled]},
        ] + [{"ref": c["bom-ref"]} for c in bundled],
    }
    return json.dumps(bom, indent=2, ensure_ascii=False) + "\n"


def check(sbom_path, download, components):
    from cyclonedx.schema import SchemaVersion
    from cyclonedx.validation.json import JsonStrictValidator

    with open(sbom_path, encoding="utf-8") as file:
        text = file.read()
    problems = []
    error = JsonStrictValidator(SchemaVersion.V1_6).validate_str(text)
    if error:
        problems.append(f"not valid CycloneDX 1.6: {error}")
    bom = json.loads(text)
    hashes = bom["metadata"]["component"].get("hashes", [])
    if {"alg": "SHA-256", "content": sha256(download)} not in hashes:
        problems.append(f"its subject's SHA-256 is not that of {os.path.basename(download)}")
    named = {(c["name"], c["version"], c["licenses"][0].get("expression")) for c in bom.get("components", [])}
    for component in components:
        wanted = (component["name"], component["version"] or "unknown", component["licence"])
        if wanted not in named:
            problems.append(f"does not name {wanted}")
    if problems:
        sys.exit(f"{sbom_path}:\n  " + "\n  ".join(problems))
    print(f"PASS: {os.path.basename(sbom_path)}: CycloneDX 1.6, describes {os.path.basename(download)}, "
          f"names its {len(components)} components")


def main(argv):
    if len(argv) in (4, 5) and argv[1] == "write":
        sys.stdout.write(document(argv[2], argv[3], read_components(argv[4] if len(argv) == 5 else None)))
    elif len(argv) in (4, 5) and argv[1] == "check":
        check(argv[2], argv[3], read_components(argv[4] if len(argv) == 5 else None))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
