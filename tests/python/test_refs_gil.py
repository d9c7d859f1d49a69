# SPDX-License-Identifier: GPL-3.0-or-later
# No reference or memory kept by a call, failing or not; the heavy calls let other threads run meanwhile.
import gc
import sys
import threading
import tracemalloc

import numpy
import pytest

import absinhib
from conftest import DATA, EXAMPLES

ROUNDS = 10_000


class Unreadable:
    """A value whose __index__ raises: the module refuses it, the exception its refusal's cause."""

    def __index__(self):
        raise LookupError("no number")


def object_count():
    gc.collect()
    return len(gc.get_objects())


@pytest.fixture(scope="module")
def passed(tmp_path_factory):
    """The objects handed to the calls, whose counts of references must not change."""
    folder = tmp_path_factory.mktemp("refs")
    nm = numpy.linspace(400, 420, 21, dtype=numpy.longdouble)
    a0 = numpy.linspace(0.5, 0.1, 21)
    at = [1.0] * 21
    table = absinhib.Spectrum(nm, a0, at).table()
    spectrum_file = folder / "spectrum.txt"
    spectrum_file.write_bytes(b"".join(b"%d\t0.5\t1\r\n" % (400 + i) for i in range(21)))
    return dict(nm=nm, a0=a0, at=at, table=table, source=absinhib.read_source(EXAMPLES / "led-365nm.txt"),
                source_path=EXAMPLES / "led-365nm.txt",
                far=absinhib.read_source(DATA / "weighted" / "source_far.txt"), file=spectrum_file,
                missing=folder / "missing.txt", mark=",",
                objects=numpy.array([0.5] * 20 + [None], dtype=object), unreadable=Unreadable())


def raises(kind, call):
    try:
        call()
    except kind:
        return
    raise AssertionError(f"{kind.__name__} not raised")


CALLS = {
    "Spectrum": lambda p: absinhib.Spectrum(p["nm"], p["a0"], p["at"]),
    "Spectrum.table": lambda p: absinhib.Spectrum(p["nm"], p["a0"], p["at"]).table(),
    "read_spectrum": lambda p: absinhib.read_spectrum(p["file"]),
    "columns": lambda p: (p["table"].nm, p["table"].ratio, len(p["table"])),
    "weighted": lambda p: p["table"].weighted(p["source"]),
    "tsv": lambda p: (p["table"].tsv(p["mark"]), p["table"].results_tsv(400, 420, 5, p["mark"])),
    "missing file": lambda p: raises(absinhib.SpectrumError, lambda: absinhib.read_spectrum(p["missing"])),
    "unequal lengths": lambda p: raises(ValueError, lambda: absinhib.Spectrum(p["nm"], p["a0"][:-1], p["at"])),
    "no overlap": lambda p: raises(absinhib.WeightingError, lambda: p["table"].weighted(p["far"])),
    "not a number": lambda p: raises(absinhib.OptionError,
                                     lambda: absinhib.Spectrum(p["nm"], p["objects"], p["at"])),
    "weighted path": lambda p: p["table"].weighted(p["source_path"]),
    "unreadable argument": lambda p: raises(absinhib.OptionError,
                                            lambda: absinhib.import_spectra(p["file"], spectrum=p["unreadable"])),
}


@pytest.mark.parametrize("name", CALLS)
def test_no_reference_or_memory_kept(passed, name):
    call = CALLS[name]
    for _ in range(100):
        call(passed)
    counts = {key: sys.getrefcount(value) for key, value in passed.items()}
    objects = object_count()
    tracemalloc.start()
    try:
        start = tracemalloc.get_traced_memory()[0]
        for _ in range(ROUNDS):
            call(passed)
        gc.collect()
        grown = tracemalloc.get_traced_memory()[0] - start
    finally:
        tracemalloc.stop()
    assert {key: sys.getrefcount(value) for key, value in passed.items()} == counts
    assert object_count() <= objects + 10
    # numpy reports its arrays' memory to tracemalloc: a leak of one 21-row array a round would be 2 MB.
    assert grown < 100_000


def test_listing_and_import_keep_no_reference():
    path = DATA / "import" / "link_blocks.jdx"
    columns = ["1", "2"]
    before = (sys.getrefcount(path), sys.getrefcount(columns))
    for _ in range(ROUNDS // 10):
        absinhib.list_spectra(path)
        absinhib.import_spectra(path, spectrum=("before", "after"))
        absinhib.list_spectra(DATA / "import" / "comma_crlf_header.csv", columns=columns)
    assert (sys.getrefcount(path), sys.getrefcount(columns)) == before


def big_spectrum():
    count = 200_000
    nm = numpy.linspace(300, 800, count, dtype=numpy.longdouble)
    return absinhib.Spectrum(nm, numpy.full(count, 0.5), numpy.full(count, 1.0))


@pytest.fixture(scope="module")
def ready(tmp_path_factory):
    """What each heavy call works on, made beforehand so that the call alone runs in the worker."""
    path = tmp_path_factory.mktemp("big") / "big.txt"
    path.write_bytes(b"".join(b"%d.%03d\t0.5\t1\r\n" % (300 + i // 1000, i % 1000) for i in range(100_000)))
    table = absinhib.read_spectrum(path).table()
    return {"path": path, "table": table, "source": absinhib.read_source(EXAMPLES / "led-365nm.txt")}


HEAVY = {
    "table": lambda ready: ready["fresh"].table(),
    "tsv": lambda ready: ready["table"].tsv(),
    "results_tsv": lambda ready: ready["table"].results_tsv(300, 400, 1),
    "read_spectrum": lambda ready: absinhib.read_spectrum(ready["path"]),
    "weighted": lambda ready: ready["table"].weighted(ready["source"]),
    "import_spectra": lambda ready: absinhib.import_spectra(DATA / "import" / "link_blocks.jdx"),
    "list_spectra": lambda ready: absinhib.list_spectra(DATA / "import" / "link_blocks.jdx"),
    "read_source": lambda ready: absinhib.read_source(EXAMPLES / "led-450nm.txt"),
    "series": lambda ready: absinhib.series(EXAMPLES / "series-kinetics.csv", at=445),
}


@pytest.mark.parametrize("name", HEAVY)
def test_heavy_calls_let_other_threads_run(ready, name):
    # With a switch interval far beyond the test's length, the worker keeps the interpreter until it lets it
    # go of its own accord: the main thread runs while the worker is still inside the call only if the call
    # released it. No timing is measured. A call that releases it may take it back before the main thread
    # wakes, so a few tries are allowed; one that never releases it never shows the worker inside.
    call = HEAVY[name]
    interval = sys.getswitchinterval()
    for _ in range(20):
        given = dict(ready, fresh=big_spectrum())
        state = {"inside": False, "done": False, "result": None}

        def work():
            state["inside"] = True
            state["result"] = call(given)
            state["done"] = True

        sys.setswitchinterval(1000)
        try:
            worker = threading.Thread(target=work)
            worker.start()
            seen = (state["inside"], state["done"])
            worker.join()
        finally:
            sys.setswitchinterval(interval)
        assert state["done"] and state["result"] is not None
        if seen == (True, False):
            break
    assert seen == (True, False)
    assert state["done"] and state["result"] is not None
