# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the absinhib module, for editors and type checkers.
from os import PathLike
from typing import Any, NamedTuple

import numpy
import numpy.typing

_Reals = numpy.ndarray[Any, numpy.dtype[numpy.longdouble]]
_Value = str | int | float
# Only columns and grid take a list; a tuple is a pair (before, after), for the grid its three figures.
_Columns = _Value | list[_Value]
_Grid = str | list[_Value] | tuple[_Value, _Value, _Value]
_Times = list[float | str] | tuple[float | str, ...] | numpy.typing.NDArray[Any] | str
_Paths = list[str | PathLike[str]] | tuple[str | PathLike[str], ...]

class Error(Exception):
    message: str
    meaning: str
    file: str | None
    row: int | None
    time: numpy.longdouble | None
    nm: numpy.longdouble | None
    def __init__(
        self,
        line: str,
        message: str = ...,
        meaning: str = ...,
        file: str | None = ...,
        row: int | None = ...,
        time: numpy.longdouble | None = ...,
        nm: numpy.longdouble | None = ...,
    ) -> None: ...

class SpectrumError(Error): ...
class InstrumentFileError(Error): ...
class WeightingError(Error): ...
class OptionError(Error, ValueError): ...
class OptionTypeError(OptionError, TypeError): ...

class Weighted(NamedTuple):
    from_nm: numpy.longdouble
    to_nm: numpy.longdouble
    absorbed_before: numpy.longdouble
    pigment_at_saturation: numpy.longdouble
    solution_at_saturation: numpy.longdouble
    effect: numpy.longdouble
    outside: numpy.longdouble
    @property
    def notes(self) -> list[str]: ...

class SpectrumListing(NamedTuple):
    file: str
    spectrum: int
    title: str
    x_unit: str
    y_unit: str
    points: int | None
    from_nm: numpy.longdouble | None
    to_nm: numpy.longdouble | None
    problem: str

class Source:
    @property
    def nm(self) -> _Reals: ...
    @property
    def flux(self) -> _Reals: ...
    @property
    def quantity(self) -> str: ...
    @property
    def notes(self) -> list[str]: ...
    @property
    def file(self) -> str: ...

class Table:
    @property
    def nm(self) -> _Reals: ...
    @property
    def abs_ini(self) -> _Reals: ...
    @property
    def abs_sat(self) -> _Reals: ...
    @property
    def t_ini(self) -> _Reals: ...
    @property
    def t_sat(self) -> _Reals: ...
    @property
    def absorbed_ini(self) -> _Reals: ...
    @property
    def absorbed_sat(self) -> _Reals: ...
    @property
    def absd_ini(self) -> _Reals: ...
    @property
    def absd_sat(self) -> _Reals: ...
    @property
    def ratio(self) -> _Reals: ...
    def __len__(self) -> int: ...
    def tsv(self, decimal_mark: str = ".") -> bytes: ...
    def results_tsv(
        self,
        initial_nm: float | int | str = 360,
        final_nm: float | int | str = 600,
        nm_interval: int | str = 5,
        decimal_mark: str = ".",
    ) -> bytes: ...
    def weighted(self, source: Source | str | PathLike[str]) -> Weighted: ...
    def to_pandas(self) -> Any: ...

class Spectrum:
    def __init__(
        self, nm: numpy.typing.ArrayLike, a0: numpy.typing.ArrayLike, at: numpy.typing.ArrayLike
    ) -> None: ...
    @property
    def nm(self) -> _Reals: ...
    @property
    def a0(self) -> _Reals: ...
    @property
    def at(self) -> _Reals: ...
    @property
    def notes(self) -> list[str]: ...
    @property
    def file(self) -> str | None: ...
    def __len__(self) -> int: ...
    def table(self) -> Table: ...

class Series:
    @property
    def time(self) -> _Reals: ...
    @property
    def time_text(self) -> list[str]: ...
    @property
    def absorbed_before(self) -> _Reals: ...
    @property
    def pigment(self) -> _Reals: ...
    @property
    def solution(self) -> _Reals: ...
    @property
    def effect(self) -> _Reals: ...
    @property
    def effective_time(self) -> _Reals: ...
    @property
    def outside(self) -> _Reals | None: ...
    @property
    def unit(self) -> str: ...
    @property
    def from_nm(self) -> numpy.longdouble: ...
    @property
    def to_nm(self) -> numpy.longdouble: ...
    @property
    def notes(self) -> list[str]: ...
    def __len__(self) -> int: ...
    def tsv(self, decimal_mark: str = ".") -> bytes: ...
    def to_pandas(self) -> Any: ...

def read_spectrum(path: str | PathLike[str]) -> Spectrum: ...
def import_spectra(
    before: str | PathLike[str],
    after: str | PathLike[str] | None = None,
    *,
    columns: _Columns | tuple[_Columns | None, _Columns | None] | None = ...,
    spectrum: int | str | tuple[int | str | None, int | str | None] | None = ...,
    x_unit: str | tuple[str | None, str | None] | None = ...,
    y_unit: str | tuple[str | None, str | None] | None = ...,
    conc_path: float | str | tuple[float | str | None, float | str | None] | None = ...,
    scale: float | str | tuple[float | str | None, float | str | None] | None = ...,
    grid: _Grid | None = ...,
) -> Spectrum: ...
def list_spectra(
    path: str | PathLike[str],
    *,
    columns: _Columns | None = ...,
    x_unit: str | None = ...,
    y_unit: str | None = ...,
) -> list[SpectrumListing]: ...
def read_source(
    path: str | PathLike[str],
    power: bool | None = None,
    *,
    columns: _Columns | None = ...,
    spectrum: int | str | None = ...,
    x_unit: str | None = ...,
) -> Source: ...
def series(
    before: str | PathLike[str],
    series: str | PathLike[str] | _Paths | None = None,
    *,
    source: Source | str | PathLike[str] | None = None,
    at: float | str | None = None,
    times: _Times | None = None,
    time_unit: str | None = None,
    columns: _Columns | tuple[_Columns | None, _Columns | None] | None = ...,
    spectrum: int | str | tuple[int | str | None, int | str | None] | None = ...,
    x_unit: str | tuple[str | None, str | None] | None = ...,
    y_unit: str | tuple[str | None, str | None] | None = ...,
    conc_path: float | str | tuple[float | str | None, float | str | None] | None = ...,
    scale: float | str | tuple[float | str | None, float | str | None] | None = ...,
    grid: _Grid | None = ...,
) -> Series: ...
