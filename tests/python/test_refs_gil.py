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


def object_count():
    gc.collect()
    return len(gc.get_objects())


def spectrum_calls(nm, a0, at, path, source):
    spectrum = absinhib.Spectrum(nm, a0, at)
    table = spectrum.table()
    table.nm, table.ratio, spectrum.a0, len(table)
    table.weighted(source)
    table.results_tsv(400, 420, 5)


def failing_calls(nm, a0, at, path, source):
    with pytest.raises(absinhib.SpectrumError):
        absinhib.read_spectrum(path)
    with pytest.raises(ValueError):
        absinhib.Spectrum(nm, a0[:-1], at)
    with pytest.raises(absinhib.WeightingError):
        absinhib.Spectrum(nm + 1000, a0, at).table().weighted(source)


@pytest.mark.parametrize("calls", [spectrum_calls, failing_calls], ids=["succeeding", "failing"])
def test_no_reference_or_memory_kept(tmp_path, calls):
    nm = numpy.linspace(400, 420, 21, dtype=numpy.longdouble)
    a0 = numpy.linspace(0.5, 0.1, 21)
    at = [1.0] * 21
    path = tmp_path / "missing.txt"
    source = absinhib.read_source(EXAMPLES / "led-365nm.txt")
    passed = (nm, a0, at, path, source)
    for _ in range(100):
        calls(*passed)
    counts = [sys.getrefcount(obj) for obj in passed]
    objects = object_count()
    tracemalloc.start()
    try:
        start = tracemalloc.get_traced_memory()[0]
        for _ in range(ROUNDS):
            calls(*passed)
        gc.collect()
        grown = tracemalloc.get_traced_memory()[0] - start
    finally:
        tracemalloc.stop()
    assert [sys.getrefcount(obj) for obj in passed] == counts
    assert object_count() <= objects + 10
    # A leak of one 21-element array a round would be 2 MB.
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
    # released it. No timing is measured.
    call = HEAVY[name]
    ready = dict(ready, fresh=big_spectrum())
    state = {"inside": False, "done": False, "result": None}

    def work():
        state["inside"] = True
        state["result"] = call(ready)
        state["done"] = True

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    try:
        worker = threading.Thread(target=work)
        worker.start()
        seen = (state["inside"], state["done"])
        counted = 0
        while counted < 1000:
            counted += 1
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert seen == (True, False)
    assert state["done"] and state["result"] is not None
