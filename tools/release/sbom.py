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
        python3-cyclonedx-lib), its formats (date-time, URIs) included, and
        checks that it describes DOWNLOAD (its checksum), that every licence
        in it is an SPDX expression of the SPDX licence list Debian ships
        (reuse's) or a LicenseRef- the document gives the text of, and that
        it names every component of COMPONENTS_JSON with its version and
        licence.
    sbom.py selftest
        Proves that check finds what it must: a document whose time has lost
        its time zone, one with a licence given by name, one with a
        reference it does not define, one with an exception outside WITH.
        The release runs it before it writes any SBOM.

CycloneDX, not SPDX: its schema ships in Debian 13 for an offline check, and
one document describes one download with its hash as its subject.
The document is the same bytes for the same download: its serial number is
derived from the download's checksum and its time is SOURCE_DATE_EPOCH's.
"""
import datetime
import hashlib
import json
import os
import re
import sys
import tempfile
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
            "version": component["version"],
            "licenses": licences_of(component),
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
            "tools": {
                "components": [{"type": "application", "name": "vikorel tools/release/sbom.py"}]
            },
            "component": subject,
        },
        "components": bundled,
        "dependencies": [
            {"ref": "vikorel", "dependsOn": [c["bom-ref"] for c in bundled]},
        ]
        + [{"ref": c["bom-ref"]} for c in bundled],
    }
    return json.dumps(bom, indent=2, ensure_ascii=False) + "\n"


# Here, in the middle of the file: licensecheck (lrc, the licensing test)
# reads a file's head and tail for its licence, and would take this test's
# expressions for the file's own.
def selftest():
    """A good document passes check; each broken one fails it."""
    components = [
        {
            "name": "PCRE2",
            "version": "10.44",
            "licence": "BSD-3-Clause WITH PCRE2-exception",
            "source": "test",
        },
        {
            "name": "SHA-1",
            "version": "6.8.2",
            "licence": "LicenseRef-SHA1-Public-Domain",
            "source": "test",
            "licence_texts": {"LicenseRef-SHA1-Public-Domain": "In the public domain."},
        },
        {
            "name": "Qt",
            "version": "6.8.2",
            "licence": "BSD-3-Clause AND (LGPL-3.0-only OR GPL-3.0-only)",
            "source": "test",
        },
    ]

    def breaks(bom):
        bom["metadata"]["timestamp"] = bom["metadata"]["timestamp"].rstrip("Z")

    def by_name(bom):
        bom["components"][0]["licenses"] = [{"expression": "MIT License"}]

    def undefined(bom):
        bom["components"][1]["licenses"] = [{"expression": "LicenseRef-SHA1-Public-Domain"}]

    def no_version(bom):
        del bom["components"][1]["version"]

    def exception_alone(bom):
        bom["components"][0]["licenses"] = [{"expression": "BSD-3-Clause AND PCRE2-exception"}]

    outcomes = []
    with tempfile.TemporaryDirectory() as work:
        download = os.path.join(work, "download")
        with open(download, "wb") as file:
            file.write(b"a download")
        good = json.loads(document(download, "1.0.1", components))
        for name, spoil in (
            ("the good document", None),
            ("a time without its time zone", breaks),
            ("a licence by name", by_name),
            ("an undefined reference", undefined),
            ("an exception outside WITH", exception_alone),
            ("a component without its version", no_version),
        ):
            bom = json.loads(json.dumps(good))
            if spoil:
                spoil(bom)
            path = os.path.join(work, "sbom.json")
            with open(path, "w", encoding="utf-8") as file:
                json.dump(bom, file)
            try:
                check(path, download, components if not spoil else [], quiet=True)
                said = ""
            except SystemExit as refusal:
                said = str(refusal.code)
            outcomes.append((name, bool(said) != (spoil is None), said))
    for name, right, said in outcomes:
        verdict = "passes" if name == "the good document" else "refuses"
        print(
            f"{'PASS' if right else 'FAIL'}: sbom.py check {verdict} {name}"
            + (f": {said}" if said and not right else "")
        )
    if not all(right for _, right, _ in outcomes):
        sys.exit("sbom.py check does not find what it must")


def licences_of(component):
    """A component's licences as CycloneDX gives them: an SPDX expression,
    or, where the licence is a reference of the component's own alone, that
    reference by name with its text, which defines it."""
    licence = component["licence"]
    texts = component.get("licence_texts", {})
    if licence in texts:
        return [{"license": {"name": licence, "text": {"content": texts[licence]}}}]
    return [{"expression": licence}]


def licence_of(entry):
    """The licence a document's component states: its expression, or the
    name of its one licence."""
    first = entry.get("licenses", [{}])[0]
    return (
        first.get("expression")
        or first.get("license", {}).get("id")
        or first.get("license", {}).get("name")
    )


def spdx_list():
    """SPDX's licence and exception identifiers, from the SPDX licence list
    that Debian's reuse carries."""
    import reuse

    resources = os.path.join(os.path.dirname(reuse.__file__), "resources")
    with open(os.path.join(resources, "licenses.json"), encoding="utf-8") as file:
        licences = {entry["licenseId"] for entry in json.load(file)["licenses"]}
    with open(os.path.join(resources, "exceptions.json"), encoding="utf-8") as file:
        exceptions = {entry["licenseExceptionId"] for entry in json.load(file)["exceptions"]}
    return licences, exceptions


TOKEN = re.compile(r"\(|\)|[^\s()]+")


def expression_problems(expression, licences, exceptions, defined):
    """What keeps the text from being an SPDX licence expression of these
    identifiers: expression := term (AND|OR term)*; term := ( expression )
    | licence [+] [WITH exception]."""
    tokens, problems = TOKEN.findall(expression), []

    def identifier(token):
        if token.startswith("LicenseRef-"):
            if token not in defined:
                problems.append(f"{token} is not defined in the document")
        elif token.rstrip("+") not in licences:
            problems.append(f"{token} is no licence of the SPDX licence list")

    def term(at):
        if at >= len(tokens):
            problems.append("ends where a licence is wanted")
            return at
        if tokens[at] == "(":
            at = expression_from(at + 1)
            if at >= len(tokens) or tokens[at] != ")":
                problems.append("a parenthesis is not closed")
                return at
            return at + 1
        if tokens[at] in ("AND", "OR", "WITH", ")"):
            problems.append(f"{tokens[at]} where a licence is wanted")
            return at + 1
        identifier(tokens[at])
        at += 1
        if at < len(tokens) and tokens[at] == "WITH":
            if at + 1 >= len(tokens) or tokens[at + 1] not in exceptions:
                problems.append(
                    f"WITH {' '.join(tokens[at + 1:at + 2])}: no exception of the SPDX list"
                )
            at += 2
        return at

    def expression_from(at):
        at = term(at)
        while at < len(tokens) and tokens[at] in ("AND", "OR"):
            at = term(at + 1)
        return at

    end = expression_from(0) if tokens else 0
    if not tokens:
        problems.append("is empty")
    elif end < len(tokens):
        problems.append(f"{' '.join(tokens[end:])} is left over")
    return [f"'{expression}': {p}" for p in problems]


def licence_problems(bom):
    """Every licence of the document: its subject's and its components'."""
    licences, exceptions = spdx_list()
    entries = [bom["metadata"]["component"]] + bom.get("components", [])
    defined = {
        choice["license"]["name"]
        for entry in entries
        for choice in entry.get("licenses", [])
        if choice.get("license", {}).get("name", "").startswith("LicenseRef-")
        and choice["license"].get("text", {}).get("content")
    }
    problems = []
    for entry in entries:
        for choice in entry.get("licenses", []):
            licence = choice.get("license", {})
            if "expression" in choice:
                problems += expression_problems(choice["expression"], licences, exceptions, defined)
            elif "id" in licence:
                if licence["id"] not in licences:
                    problems.append(f"{licence['id']} is no licence of the SPDX licence list")
            elif licence.get("name") not in defined:
                problems.append(
                    f"{licence} is neither SPDX's nor a LicenseRef- defined with its text"
                )
    return problems


def format_problems():
    """jsonschema checks a format only where its checker is installed
    (date-time: python3-rfc3339-validator; iri-reference: python3-rfc3987):
    a check that would let a broken one pass is no check."""
    from jsonschema import FormatChecker

    checker = FormatChecker()
    broken = {"date-time": "2026-12-18T10:00:00", "iri-reference": "http://exa mple.org/<>"}
    return [
        f"a broken {name} would pass: its checker is not installed"
        for name, value in broken.items()
        if checker.conforms(value, name)
    ]


def check(sbom_path, download, components, quiet=False):
    from cyclonedx.schema import SchemaVersion
    from cyclonedx.validation.json import JsonStrictValidator

    with open(sbom_path, encoding="utf-8") as file:
        text = file.read()
    problems = format_problems()
    error = JsonStrictValidator(SchemaVersion.V1_6).validate_str(text)
    if error:
        problems.append(f"not valid CycloneDX 1.6: {error}")
    bom = json.loads(text)
    problems += licence_problems(bom)
    problems += [
        f"{c.get('name')} has no version"
        for c in bom.get("components", [])
        if not c.get("version") or c["version"] == "unknown"
    ]
    hashes = bom["metadata"]["component"].get("hashes", [])
    if {"alg": "SHA-256", "content": sha256(download)} not in hashes:
        problems.append(f"its subject's SHA-256 is not that of {os.path.basename(download)}")
    named = {(c["name"], c.get("version"), licence_of(c)) for c in bom.get("components", [])}
    for component in components:
        wanted = (component["name"], component["version"], component["licence"])
        if wanted not in named:
            problems.append(f"does not name {wanted}")
    if problems:
        sys.exit(f"{sbom_path}:\n  " + "\n  ".join(problems))
    if not quiet:
        print(
            f"PASS: {os.path.basename(sbom_path)}: CycloneDX 1.6, "
            f"describes {os.path.basename(download)}, "
            f"its licences SPDX's, names its {len(components)} components"
        )


def main(argv):
    if len(argv) in (4, 5) and argv[1] == "write":
        sys.stdout.write(
            document(argv[2], argv[3], read_components(argv[4] if len(argv) == 5 else None))
        )
    elif len(argv) in (4, 5) and argv[1] == "check":
        check(argv[2], argv[3], read_components(argv[4] if len(argv) == 5 else None))
    elif len(argv) == 2 and argv[1] == "selftest":
        selftest()
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
