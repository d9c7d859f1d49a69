# SPDX-License-Identifier: GPL-3.0-or-later
# help(absinhib) as a reference: every public name documented, the stubs beside the module naming what it
# has, and the docstrings' examples true.
import ast
import builtins
import doctest
import pathlib
import re

import pytest

import absinhib
from conftest import EXAMPLES, SOURCE, raises_of

STUBS = ast.parse(pathlib.Path(absinhib.__file__).with_name("absinhib.pyi").read_text())
STUB_NAMES = {node.name: node for node in STUBS.body if isinstance(node, (ast.ClassDef, ast.FunctionDef))}
PUBLIC = sorted(name for name in dir(absinhib) if not name.startswith("_"))
CLASSES = [name for name in PUBLIC if isinstance(getattr(absinhib, name), type)]
FUNCTIONS = [name for name in PUBLIC if name not in CLASSES]


def public(names):
    return {name for name in names if not name.startswith("_")}


def module_members(kind):
    """The public members a class of the module defines itself."""
    if issubclass(kind, tuple):
        # A record's fields, and what a subclass of it adds (Weighted's notes).
        return set(kind._fields) | public(vars(kind))
    if issubclass(kind, BaseException):
        return set(vars(kind("line"))) if "__init__" in vars(kind) else set()
    return public(vars(kind))


def stub_members(node):
    members = set()
    for item in node.body:
        if isinstance(item, ast.FunctionDef):
            members.add(item.name)
        elif isinstance(item, ast.AnnAssign):
            members.add(item.target.id)
    return public(members)


def module_parameters(function):
    """The parameters that pybind11's signature line gives a function or method, without **kwargs."""
    line = function.__doc__.splitlines()[0]
    inside = re.fullmatch(r"\w+\((.*)\) -> .*", line).group(1)
    names = [part.split(":")[0].strip() for part in inside.split(", ")] if inside else []
    return [name for name in names if name not in ("*", "**kwargs")]


def is_option(default):
    # The stubs give the import's options, which the module takes as **kwargs, the default "...".
    return isinstance(default, ast.Constant) and default.value is Ellipsis


def stub_parameters(node):
    """A stub's parameters, without the import's options."""
    args = node.args
    keywords = [a.arg for a, default in zip(args.kwonlyargs, args.kw_defaults) if not is_option(default)]
    return [a.arg for a in args.posonlyargs + args.args] + keywords


def stub_options(node):
    return [a.arg for a, default in zip(node.args.kwonlyargs, node.args.kw_defaults) if is_option(default)]


def test_stubs_name_what_the_module_has():
    assert sorted(public(STUB_NAMES)) == PUBLIC
    for name in CLASSES:
        assert stub_members(STUB_NAMES[name]) == module_members(getattr(absinhib, name)), name


@pytest.mark.parametrize("name", FUNCTIONS)
def test_stub_parameters_are_the_module_s(name):
    function = getattr(absinhib, name)
    assert stub_parameters(STUB_NAMES[name]) == module_parameters(function)
    assert bool(stub_options(STUB_NAMES[name])) == ("**kwargs" in function.__doc__.splitlines()[0])


@pytest.mark.parametrize(
    "name, call",
    [
        ("import_spectra", lambda **o: absinhib.import_spectra(EXAMPLES / "spectrum.txt", **o)),
        ("list_spectra", lambda **o: absinhib.list_spectra(EXAMPLES / "spectrum.txt", **o)),
        ("read_source", lambda **o: absinhib.read_source(EXAMPLES / "led-450nm.txt", **o)),
        ("series", lambda **o: absinhib.series(EXAMPLES / "series-kinetics.csv", at=450, **o)),
    ],
)
def test_stub_options_are_taken(name, call):
    # A keyword the module does not know is a TypeError; None leaves an option as it is.
    call(**dict.fromkeys(stub_options(STUB_NAMES[name])))
    with pytest.raises(TypeError):
        call(colour=None)


@pytest.mark.parametrize("name", CLASSES)
def test_stub_methods_take_the_module_s_parameters(name):
    kind = getattr(absinhib, name)
    for item in STUB_NAMES[name].body:
        method = vars(kind).get(getattr(item, "name", ""))
        if isinstance(item, ast.FunctionDef) and callable(method) and not item.name.startswith("_"):
            assert stub_parameters(item) == module_parameters(method), f"{name}.{item.name}"


def documentation(member):
    """A docstring without pybind11's signature line."""
    text = (getattr(member, "__doc__", None) or "").strip()
    lines = text.splitlines()
    if lines and re.fullmatch(r"\w+\(.*\) -> .*", lines[0]):
        lines = lines[1:]
    return "\n".join(lines).strip()


def test_every_public_name_is_documented():
    assert "Functions" in absinhib.__doc__
    for name in PUBLIC:
        member = getattr(absinhib, name)
        assert documentation(member), name
        if isinstance(member, type) and not issubclass(member, (tuple, BaseException)):
            for attribute, value in vars(member).items():
                if not attribute.startswith("_"):
                    assert documentation(value), f"{name}.{attribute}"


def callables():
    """The public functions, the methods of the module's classes and the classes made from arguments."""
    found = {name: getattr(absinhib, name) for name in FUNCTIONS}
    for name in CLASSES:
        kind = getattr(absinhib, name)
        if issubclass(kind, (tuple, BaseException)):
            continue
        # A class made from arguments has its own __init__; the others have a slot that refuses them.
        if not isinstance(vars(kind).get("__init__", object.__init__), type(object.__init__)):
            found[name] = kind
        for attribute, value in vars(kind).items():
            if not attribute.startswith("_") and callable(value):
                found[f"{name}.{attribute}"] = value
    return found


@pytest.mark.parametrize("name, member", callables().items(), ids=list(callables()))
def test_every_call_says_what_it_raises(name, member):
    raised = raises_of(member)
    assert raised, name
    for kind in raised:
        named = getattr(absinhib, kind, None) or getattr(builtins, kind, None)
        assert isinstance(named, type) and issubclass(named, BaseException), (name, kind)


def test_docstring_examples(monkeypatch):
    # The examples name files as seen from the source tree.
    monkeypatch.chdir(SOURCE)
    finder = doctest.DocTestFinder()
    tests = [test for test in finder.find(absinhib, extraglobs={"absinhib": absinhib}) if test.examples]
    assert tests
    runner = doctest.DocTestRunner()
    for test in tests:
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
