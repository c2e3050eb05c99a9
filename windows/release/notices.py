#!/usr/bin/env python3
"""The third-party notices of the Windows program, from what its link holds.

    notices.py record SOURCE BUILD PREFIX
        Run by windows/toolchain/qt.sh after Qt's build and install. For every archive
        member and object file that Qt installs under PREFIX, the third-party
        components it was compiled from: the qt_attribution.json entries that
        cover any of its sources, headers or generated inputs (ninja's build
        graph and its dependency log), and the SPDX licences of Qt's own files
        among them. Written, with every licence text it names, to
        PREFIX/share/vikorel-notices/record.json: the source is gone after the
        build, the record stays with the Qt it describes.

    notices.py write LINK_LOG QT_PREFIX OUTPUT OWN_BUILD
        Run by windows/build.sh after the program's link. LINK_LOG is what
        lld --verbose printed (windows/toolchain/link-with-log.sh): every file it read
        and every archive member it loaded; what lies in OWN_BUILD, the
        program's build folder, is Vikorel's own. OUTPUT gets one entry per
        component among them, with its version, copyright lines and licence
        text, and the GNU LGPL and GPL texts at the end. Beside it, OUTPUT
        with .json for .txt lists the same components for machines (name,
        version, SPDX licence expression, where it comes from): the SBOMs
        are written from it (sbom.py). Settings come from the environment:
        VIKOREL_VERSION, VIKOREL_COMMIT, QT_DEBIAN_VERSION.

Whatever the link loaded that this script cannot name (a library it does not
know, a third-party source without an entry) fails the build, so that turning
on a Qt feature or linking a new library cannot silently drop a notice.
"""
import hashlib
import json
import os
import re
import subprocess
import sys

RECORD = "share/vikorel-notices/record.json"

# Files compiled into Qt that were generated, before Qt's build and outside
# it, from a file that has its own attribution entry.
DERIVED_FROM = {
    "src/gui/painting/webgradients.cpp": "util/gradientgen/webgradients.css",
    "src/gui/rhi/cs_mipmap_p.h": "src/gui/rhi/mipmap.hlsl",
}

# Where the runtime that MinGW-w64's GCC links comes from.
MINGW_LIB = "/usr/x86_64-w64-mingw32/lib/"
GCC_LIB = "/usr/lib/gcc/x86_64-w64-mingw32/"
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-common/copyright"
GCC_COPYRIGHT = "/usr/share/doc/gcc-mingw-w64-base/copyright"


# ---------------------------------------------------------------- record


def read_attributions(source):
    """Every qt_attribution.json entry of the source outside tests and
    examples, as {key: entry}, each with the paths it covers ('files', or
    the directory 'prefix') and its licence and copyright texts read in."""
    entries = {}
    for directory, subdirs, names in os.walk(source):
        subdirs[:] = [d for d in subdirs if d not in ("tests", "examples")]
        if "qt_attribution.json" not in names:
            continue
        path = os.path.join(directory, "qt_attribution.json")
        # Some descriptions run over several lines inside their strings.
        with open(path, encoding="utf-8") as file:
            data = json.loads(file.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            if "libs" not in entry.get("QtParts", ["libs"]):
                continue
            key = os.path.relpath(directory, source) + "#" + entry["Id"]
            entries[key] = describe_entry(source, directory, entry)
    for e in entries.values():
        if not e["version"]:
            e["version"], e["version_from"] = version_of_container(e, entries)
            e["purl"] = package_url([e["purl"]] if e["purl"] else [], e["version"])
    return entries


# A commit in a download address or package URL: the version of a component
# that upstream never released (pkg:github/veorq/SipHash@adcbf09b...).
COMMIT = re.compile(r"(?<![0-9a-f])([0-9a-f]{40})(?![0-9a-f])")
# The version a C header states, as zlib.h's ZLIB_VERSION "1.3".
VERSION_DEFINE = re.compile(r'^#\s*define\s+[A-Z0-9_]*VERSION\s+"([0-9][^"]*)"', re.M)


def entry_version(directory, entry, base, files):
    """(version, where it was read) of an attribution entry: its Version;
    else the commit its download address or package URL names; else the
    version a header among its files defines. ("", "") when none says."""
    if entry.get("Version"):
        return entry["Version"], "attribution"
    for field in ("PURL", "DownloadLocation"):
        for value in as_list(entry.get(field)):
            match = COMMIT.search(value)
            if match:
                return match.group(1), field
    paths = (
        [os.path.join(base, f) for f in files]
        if files
        else [os.path.join(base, n) for n in sorted(os.listdir(base))]
        if os.path.isdir(base)
        else []
    )
    for path in paths:
        if path.endswith(".h") and os.path.isfile(path):
            match = VERSION_DEFINE.search(read_text(path))
            if match:
                return match.group(1), os.path.relpath(path, directory)
    return "", ""


def package_url(purls, version):
    """The entry's first package URL with its version filled in (Qt writes
    pkg:github/freetype/freetype@VER-$<VERSION_DASHED>), or ""."""
    if not purls:
        return ""
    purl = purls[0].replace("$<VERSION_DASHED>", version.replace(".", "-"))
    return purl.replace("$<VERSION>", version) if version or "$<" not in purl else ""


def version_of_container(entry, entries):
    """A part of a bigger component (FreeType's BDF driver in FreeType's
    tree) has that component's version: the nearest entry with a version
    whose folder holds the part's."""
    holders = [
        e
        for e in entries.values()
        if e is not entry
        and e["version"]
        and not e["files"]
        and entry["prefix"].startswith(e["prefix"])
        and e["prefix"] != entry["prefix"]
    ]
    if not holders:
        return "", ""
    holder = max(holders, key=lambda e: len(e["prefix"]))
    return holder["version"], f"part of {holder['name']}"


def as_list(value, split=False):
    if value is None:
        return []
    if isinstance(value, list):
        return value
    return value.split() if split else [value]


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read().strip("\n")


def describe_entry(source, directory, entry):
    base = os.path.normpath(os.path.join(directory, entry.get("Path", ".")))
    files = as_list(entry.get("Files"), split=True)
    licence_files = as_list(entry.get("LicenseFiles")) + as_list(entry.get("LicenseFile"))
    if licence_files:
        texts = [read_text(os.path.join(directory, name)) for name in licence_files]
    else:  # The licence by its SPDX identifiers, from Qt's LICENSES folder.
        texts = [read_text(path) for path in spdx_texts(source, entry.get("LicenseId", ""))]
    version, version_from = entry_version(directory, entry, base, files)
    copyright_lines = as_list(entry.get("Copyright"))
    if "CopyrightFile" in entry:
        copyright_lines.append(read_text(os.path.join(directory, entry["CopyrightFile"])))
    return {
        "id": entry["Id"],
        "name": entry["Name"],
        "version": version,
        "version_from": version_from,
        "purl": package_url(as_list(entry.get("PURL"))[:1], version),
        "homepage": entry.get("Homepage", ""),
        "usage": entry.get("QtUsage", ""),
        "licence": entry.get("License", ""),
        "licence_id": entry.get("LicenseId", ""),
        "copyright": copyright_lines,
        "licence_texts": texts,
        "files": [os.path.relpath(os.path.join(base, f), source) for f in files],
        "prefix": os.path.relpath(base, source) + "/",
    }


def spdx_texts(source, expression):
    identifiers = [
        t for t in re.split(r"[\s()]+", expression) if t and t not in ("AND", "OR", "WITH")
    ]
    paths = [os.path.join(source, "LICENSES", i + ".txt") for i in identifiers]
    return [p for p in paths if os.path.exists(p)]


def parse_ninja(build):
    """{output: [explicit and implicit inputs]} of build.ninja's edges, the
    paths as written there (relative to BUILD or absolute)."""
    edges = {}
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as file:
        text = file.read().replace("$\n", "")
    for line in text.splitlines():
        if not line.startswith("build "):
            continue
        # $ escapes a blank, a colon or a dollar inside a path.
        line = line[6:].replace("$$", "\0d").replace("$ ", "\0s").replace("$:", "\0c")
        outputs, _, rest = line.partition(":")
        inputs = rest.split("||")[0].split()[1:]  # after the rule's name
        inputs = [i for i in inputs if i != "|"]

        def unescape(p):
            return p.replace("\0s", " ").replace("\0c", ":").replace("\0d", "$")

        for output in outputs.split():
            if output != "|":
                edges[unescape(output)] = [unescape(i) for i in inputs]
    return edges


def ninja_deps(build):
    """{object: [headers]} from ninja's dependency log."""
    output = subprocess.run(
        ["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True, text=True
    ).stdout
    deps, current = {}, None
    for line in output.splitlines():
        if line and not line.startswith(" "):
            current = deps.setdefault(line.split(":")[0], [])
        elif line.strip() and current is not None:
            current.append(line.strip())
    return deps


def is_build_script(relative):
    """CMake's own files, which every generated file names as an input."""
    name = os.path.basename(relative)
    return (
        relative.startswith("cmake/")
        or name == "CMakeLists.txt"
        or ".cmake" in name
        or name.endswith("ConfigureFileTemplate.in")
    )


def source_files(target, edges, deps, build, source, seen):
    """The files of the source tree that went into a build product."""
    if target in seen:
        return set()
    seen.add(target)
    found = set()
    for item in edges.get(target, []) + deps.get(target, []):
        path = os.path.normpath(os.path.join(build, item))
        if path.startswith(source + os.sep):
            relative = os.path.relpath(path, source)
            if is_build_script(relative):
                continue
            found.add(relative)
            if relative in DERIVED_FROM:
                found.add(DERIVED_FROM[relative])
        elif item in edges or item in deps:  # generated during the build
            found |= source_files(item, edges, deps, build, source, seen)
    return found


def covering_entries(path, entries):
    """The entries that name the file or its folder; for a file in a
    third-party folder that its entries' file lists leave out, the entries
    of the nearest folder above it that has any."""
    keys = [
        key
        for key, e in entries.items()
        if path in e["files"] or (not e["files"] and path.startswith(e["prefix"]))
    ]
    if keys or "3rdparty/" not in path:
        return keys
    folder = os.path.dirname(path)
    while "3rdparty" in folder:
        keys = [key for key in entries if key.split("#")[0] == folder]
        if keys:
            return keys
        folder = os.path.dirname(folder)
    return []


SPDX_LINE = re.compile(r"SPDX-License-Identifier:\s*(.+?)\s*(?:\*/)?$")


def spdx_of(path, cache):
    """The licence expression a Qt file names in its header, or None."""
    if path not in cache:
        cache[path] = None
        try:
            with open(path, encoding="utf-8", errors="replace") as file:
                for _, line in zip(range(20), file):
                    match = SPDX_LINE.search(line)
                    if match:
                        cache[path] = match.group(1)
                        break
        except OSError:
            pass
    return cache[path]


def record(source, build, prefix):
    source, build = os.path.realpath(source), os.path.realpath(build)
    entries = read_attributions(source)
    edges = parse_ninja(build)
    deps = ninja_deps(build)
    spdx_cache = {}

    def describe(objects):
        files = set()
        for obj in objects:
            files |= source_files(obj, edges, deps, build, source, set())
        used = set()
        unattributed, qt_licences = [], set()
        for path in sorted(files):
            keys = covering_entries(path, entries)
            used.update(keys)
            if (
                not keys
                and "3rdparty/" in path
                and path.endswith((".c", ".cc", ".cpp", ".h", ".hh"))
            ):
                unattributed.append(path)
            if not keys and "3rdparty/" not in path:
                expression = spdx_of(os.path.join(source, path), spdx_cache)
                if expression:
                    qt_licences.add(expression)
        return {
            "entries": sorted(used),
            "unattributed": unattributed,
            "qt_licences": sorted(qt_licences),
        }

    # What Qt installed, found in the build tree by its content.
    by_content = {}
    for directory, _, names in os.walk(build):
        for name in names:
            if name.endswith((".a", ".obj")):
                path = os.path.join(directory, name)
                by_content.setdefault(file_digest(path), os.path.relpath(path, build))
    installed = {}
    for directory, _, names in os.walk(prefix):
        for name in names:
            if not name.endswith((".a", ".obj")):
                continue
            path = os.path.join(directory, name)
            built = by_content.get(file_digest(path))
            if built is None:
                continue
            members = {}
            if name.endswith(".a"):
                for obj in edges.get(built, []):
                    members.setdefault(os.path.basename(obj), []).append(obj)
            else:
                members[""] = [built]
            installed[os.path.relpath(path, prefix)] = {m: describe(o) for m, o in members.items()}

    used = {key for f in installed.values() for m in f.values() for key in m["entries"]}
    licences = {
        i: read_text(os.path.join(source, "LICENSES", i + ".txt"))
        for i in ("LGPL-3.0-only", "GPL-3.0-only", "GPL-2.0-only", "BSD-3-Clause")
    }
    output = os.path.join(prefix, RECORD)
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8") as file:
        json.dump(
            {
                "entries": {k: entries[k] for k in sorted(used)},
                "installed": installed,
                "licences": licences,
            },
            file,
            indent=1,
            sort_keys=True,
            ensure_ascii=False,
        )
        file.write("\n")
    print(
        f"notices: {len(installed)} archives and objects of Qt recorded, {len(used)} components",
        file=sys.stderr,
    )


def file_digest(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


# ---------------------------------------------------------------- write


def linked_inputs(link_log):
    """[(file, member)] of everything lld read or loaded: a file on the
    command line with member None, an archive member with its name."""
    archives, inputs = {}, []
    with open(link_log, encoding="utf-8", errors="replace") as file:
        for line in file:
            line = line.strip()
            match = re.match(r"^(?:ld\.)?lld(?:-link)?: Reading (/.*)$", line)
            if match and not match.group(1).endswith(")"):
                path = match.group(1)
                if path.endswith(".a"):
                    archives[os.path.basename(path)] = path
                else:
                    inputs.append((path, None))
                continue
            match = re.match(r"^(?:ld\.)?lld(?:-link)?: Loaded (.+?)\((.+)\) for ", line)
            if match:
                archive = archives.get(os.path.basename(match.group(1)), match.group(1))
                inputs.append((archive, match.group(2)))
    return sorted(set(inputs), key=lambda i: (i[0], i[1] or ""))


def classify(inputs, qt_prefix, record_data, own_build):
    """The components of the link: Qt's parts and its bundled entries, the
    runtime libraries, and what cannot be named (an error each)."""
    qt_parts, entries, qt_licences, runtime, errors = set(), set(), set(), set(), []
    installed = record_data["installed"]
    for path, member in inputs:
        if path.startswith(qt_prefix + "/"):
            relative = os.path.relpath(path, qt_prefix)
            described = installed.get(relative, {}).get(member or "")
            if described is None:
                errors.append(
                    f"{relative}({member or ''}): "
                    "a part of Qt that the notices' record does not know"
                )
                continue
            qt_parts.add(qt_part_name(relative))
            qt_parts.discard(None)
            entries.update(described["entries"])
            qt_licences.update(described["qt_licences"])
            errors += [
                f"{relative}({member}): {p} is third-party code without an attribution entry"
                for p in described["unattributed"]
            ]
        elif path.startswith(MINGW_LIB):
            runtime.add("winpthreads" if "pthread" in os.path.basename(path) else "mingw-w64")
        elif path.startswith(GCC_LIB):
            runtime.add("libstdc++" if "stdc++" in os.path.basename(path) else "libgcc")
        elif path.startswith(own_build + "/") or not os.path.isabs(path):
            pass  # Vikorel's own code, under LICENSE.txt
        else:
            errors.append(
                f"{path}{'(' + member + ')' if member else ''}: a library the notices do not know"
            )
    return qt_parts, entries, qt_licences, runtime, errors


def qt_part_name(relative):
    """'lib/libQt6Widgets.a' -> 'Widgets', 'lib/libQt6BundledFreetype.a' ->
    'BundledFreetype', 'plugins/styles/libqmodernwindowsstyle.a' ->
    'styles/qmodernwindowsstyle'; an object library takes its module's name
    ('lib/objects-Release/Gui_resources_1/...' -> 'Gui'), and a plugin's
    objects none, as its plugin is named."""
    parts = relative.split("/")
    if parts[0] == "plugins":
        return None if "objects-Release" in parts else parts[1] + "/" + parts[2][3:-2]
    if parts[1].startswith("objects-"):
        module = parts[2].split("_")[0]
        return None if module.endswith("Plugin") else module
    return re.sub(r"^libQt6|\.a$", "", parts[1])


def heading(text, underline="="):
    return f"{text}\n{underline * len(text)}\n"


def gcc_runtime_exception():
    text = read_text(GCC_COPYRIGHT)
    match = re.search(r"GCC RUNTIME LIBRARY EXCEPTION\n.*?license of GCC\.\n", text, re.S)
    if not match:
        sys.exit(f"notices: no GCC Runtime Library Exception in {GCC_COPYRIGHT}")
    return match.group(0).strip("\n")


def package_version(package):
    return subprocess.run(
        ["dpkg-query", "-W", "-f=${Version}", package], check=True, capture_output=True, text=True
    ).stdout


def write(link_log, qt_prefix, output, own_build):
    qt_prefix = os.path.normpath(qt_prefix)
    with open(os.path.join(qt_prefix, RECORD), encoding="utf-8") as file:
        record_data = json.load(file)
    inputs = linked_inputs(link_log)
    if not inputs:
        sys.exit(f"notices: {link_log} names nothing the link read")
    qt_parts, entries, qt_licences, runtime, errors = classify(
        inputs, qt_prefix, record_data, own_build
    )
    if errors:
        sys.exit(
            "notices: what the link holds has no notice:\n  " + "\n  ".join(sorted(set(errors)))
        )

    version = os.environ.get("VIKOREL_VERSION", "")
    commit = os.environ.get("VIKOREL_COMMIT", "")
    qt_debian = os.environ.get("QT_DEBIAN_VERSION", "")
    qt_version = qt_debian.split("+")[0]
    out = []
    out.append(heading(f"Vikorel {version} for Windows: third-party notices"))
    out.append(
        "vikorel.exe is one program: Vikorel's own code (MIT licence, see\n"
        "LICENSE.txt) linked statically with the components below. Each is listed\n"
        "with its version, its copyright lines and its licence. This file is\n"
        "generated from what the program's link holds.\n"
    )
    if commit:
        out.append(f"Vikorel's source: commit {commit} of its repository.\n")

    out.append(heading(f"Qt {qt_version}", "-"))
    modules = sorted(p for p in qt_parts if "/" not in p and not p.startswith("Bundled"))
    plugins = sorted(p for p in qt_parts if "/" in p)
    bundled = sorted(p[len("Bundled") :] for p in qt_parts if p.startswith("Bundled"))
    out.append(
        f"Qt's modules in the program: {', '.join(modules)};\n"
        f"its plugins: {', '.join(plugins)};\n"
        f"the libraries Qt bundles that it holds: {', '.join(bundled)} (below).\n\n"
        "Copyright (C) The Qt Company Ltd. and other contributors.\n\n"
        "Qt is used under the GNU Lesser General Public License version 3\n"
        "(LGPL-3.0), which builds on the GNU General Public License version 3;\n"
        "both texts are at the end of this file. The licences that Qt's own\n"
        "files in the program name (SPDX identifiers; of the choices, LGPL-3.0\n"
        "applies, and BSD-3-Clause where a file offers no LGPL):\n"
    )
    out += [f"  {expression}" for expression in sorted(qt_licences)]
    out.append(
        f"\nThis Qt is Debian's qt6-base source package, version {qt_debian}\n"
        f"(`apt-get source qt6-base={qt_debian}` on Debian 13, or from the archive\n"
        "of every version Debian has published), built unchanged as a static\n"
        "library by windows/toolchain/qt.sh in Vikorel's source, whose options that script\n"
        "lists. To use a changed Qt, as the LGPL allows: change that source,\n"
        "build it with windows/toolchain/qt.sh (or any static build of Qt with the same\n"
        "features), and build Vikorel against it with windows/build.sh; both run\n"
        "in the Debian 13 root that `make windows` sets up. Vikorel's whole source\n"
        "is public under the MIT licence, so the program can always be relinked.\n"
    )

    out.append(heading("Third-party code in Qt that is linked into the program", "-"))
    for key in sorted(entries, key=lambda k: record_data["entries"][k]["name"].lower()):
        e = record_data["entries"][key]
        title = e["name"] + (f" {e['version']}" if e["version"] else "")
        out.append(heading(title, "~"))
        if e["homepage"]:
            out.append(f"Homepage: {e['homepage']}")
        out.append(f"Used in Qt: {e['usage']}")
        out.append(f"Licence: {e['licence']} ({e['licence_id']})\n")
        out += e["copyright"]
        out.append("")
        out += [text + "\n" for text in e["licence_texts"]]

    if runtime:
        out.append(heading("The C and C++ runtime of MinGW-w64's GCC", "-"))
    if {"libstdc++", "libgcc"} & runtime:
        gcc = package_version("gcc-mingw-w64-x86-64-posix")
        parts = " and ".join(sorted({"libstdc++", "libgcc"} & runtime))
        out.append(
            heading(
                f"GCC's runtime libraries: {parts} (GCC {gcc.split('-')[0]}, Debian {gcc})", "~"
            )
        )
        out.append(
            "Copyright (C) Free Software Foundation, Inc.\n\n"
            "Licensed under the GNU General Public License, version 3 or later, with\n"
            "version 3.1 of the GCC Runtime Library Exception, which lets a program\n"
            "compiled with GCC carry these libraries under its own terms. The GPL's\n"
            "text is at the end of this file; the exception follows.\n"
        )
        out.append(gcc_runtime_exception() + "\n")
    if {"mingw-w64", "winpthreads"} & runtime:
        mingw = package_version("mingw-w64-x86-64-dev")
        parts = " and ".join(
            sorted(
                {"mingw-w64": "the MinGW-w64 runtime", "winpthreads": "winpthreads"}[r]
                for r in {"mingw-w64", "winpthreads"} & runtime
            )
        )
        out.append(heading(f"MinGW-w64 {mingw.split('-')[0]}: {parts} (Debian {mingw})", "~"))
        out.append("Debian's copyright file of MinGW-w64, which covers both:\n")
        out.append(read_text(MINGW_COPYRIGHT) + "\n")

    for identifier, title in (
        ("LGPL-3.0-only", "GNU Lesser General Public License, version 3"),
        ("GPL-3.0-only", "GNU General Public License, version 3"),
        ("BSD-3-Clause", "BSD 3-Clause licence (Qt's files that name it)"),
    ):
        if identifier == "BSD-3-Clause" and not any(
            "BSD-3-Clause" in e and "LGPL" not in e for e in qt_licences
        ):
            continue
        out.append(heading(title, "-"))
        out.append(record_data["licences"][identifier] + "\n")

    write_components(
        os.path.splitext(output)[0] + ".json",
        qt_version,
        qt_debian,
        qt_licences,
        [record_data["entries"][key] for key in entries],
        runtime,
    )

    text = "\n".join(out).replace("\r\n", "\n")
    # Windows' Notepad of old shows only CR LF line ends.
    with open(output, "w", encoding="utf-8", newline="\r\n") as file:
        file.write(text)
    print(
        f"notices: {output}: Qt ({', '.join(sorted(qt_parts))}), {len(entries)} components in Qt, "
        f"runtime: {', '.join(sorted(runtime))}",
        file=sys.stderr,
    )


# SPDX's own identifiers for what Qt's attribution data names by a reference
# of its own (the SPDX licence list has had the PCRE2 exception since 3.23).
SPDX_FOR_REFERENCE = {
    "LicenseRef-BSD-3-Clause-with-PCRE2-Binary-Like-Packages-Exception": (
        "(BSD-3-Clause WITH PCRE2-exception)"
    ),
}
# A choice the program does not take: Qt is used under the LGPL (the notices
# say so), not under a commercial licence.
NOT_TAKEN = "LicenseRef-Qt-Commercial OR "


def spdx_expression(expression):
    """The expression with SPDX's identifiers where SPDX has them, and
    without the choices the program does not take."""
    for reference, spdx in SPDX_FOR_REFERENCE.items():
        expression = expression.replace(reference, spdx)
    expression = expression.replace(NOT_TAKEN, "")
    expression = re.sub(r"\(([^\s()]+)\)", r"\1", expression)  # a choice left alone
    if re.fullmatch(r"\(([^()]*)\)", expression):  # the whole of it in parentheses
        expression = expression[1:-1]
    return expression


def references(expression):
    return sorted(set(re.findall(r"LicenseRef-[A-Za-z0-9.-]+", expression)))


def write_components(path, qt_version, qt_debian, qt_licences, entries, runtime):
    """The components the notices name, for machines: the SBOMs' record.
    Each licence is an SPDX expression; a reference of the component's own
    (LicenseRef-) comes with its text."""
    qt_expressions = sorted({spdx_expression(e) for e in qt_licences})
    components = [
        {
            "name": "Qt",
            "version": qt_version,
            # Each of Qt's files in the program is under one of these.
            "licence": " AND ".join(f"({e})" if " " in e else e for e in qt_expressions),
            "source": f"Debian source package qt6-base {qt_debian}",
            "purl": f"pkg:deb/debian/qt6-base@{qt_debian}?arch=source",
        }
    ]
    for e in sorted(entries, key=lambda e: e["name"].lower()):
        licence = spdx_expression(e["licence_id"])
        # Code Qt keeps as its own copy, which upstream never released on
        # its own (an algorithm's reference code, a file Qt adapted), is
        # the version of the Qt it comes in.
        own_copy = not e["version"]
        where = f"Qt {qt_version}'s own copy" if own_copy else f"bundled in Qt {qt_version}"
        component = {
            "name": e["name"],
            "version": qt_version if own_copy else e["version"],
            "licence": licence,
            "source": where + (f", {e['homepage']}" if e["homepage"] else ""),
        }
        # An own copy's package URL names the upstream it came from, with no
        # version: it does not identify this copy.
        if e["purl"] and not own_copy:
            component["purl"] = e["purl"]
        if references(licence):
            component["licence_texts"] = {
                r: "\n\n".join(e["licence_texts"]) for r in references(licence)
            }
        components.append(component)
    if {"libstdc++", "libgcc"} & runtime:
        gcc = package_version("gcc-mingw-w64-x86-64-posix")
        components.append(
            {
                "name": "GCC runtime libraries ("
                + ", ".join(sorted({"libstdc++", "libgcc"} & runtime))
                + ")",
                "version": gcc.split("-")[0],
                "licence": "GPL-3.0-or-later WITH GCC-exception-3.1",
                "source": f"Debian package gcc-mingw-w64-x86-64-posix {gcc}",
            }
        )
    mingw = (
        package_version("mingw-w64-x86-64-dev") if {"mingw-w64", "winpthreads"} & runtime else ""
    )
    for part, name, licence in (
        ("mingw-w64", "MinGW-w64 runtime", "ZPL-2.1"),
        ("winpthreads", "winpthreads", "MIT AND BSD-3-Clause"),
    ):
        if part in runtime:
            components.append(
                {
                    "name": name,
                    "version": mingw.split("-")[0],
                    "licence": licence,
                    "source": f"Debian package mingw-w64-x86-64-dev {mingw}",
                }
            )
    with open(path, "w", encoding="utf-8") as file:
        json.dump({"components": components}, file, indent=2, ensure_ascii=False)
        file.write("\n")


def main(argv):
    if len(argv) == 5 and argv[1] == "record":
        record(*argv[2:])
    elif len(argv) == 6 and argv[1] == "write":
        write(*argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
