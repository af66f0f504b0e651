"""The compiled module's functions, which a user can call by name: arguments
the package never passes raise ValueError rather than crash the interpreter."""

import numpy as np
import pytest

from varnel import _core

ROWS = 3


def _column():
    return (np.full(ROWS, 20.0), None)


@pytest.mark.parametrize(
    "scale,columns,message",
    [
        ("hads", [_column()], "the HADS reads 3 columns"),
        ("hads", [], "the HADS reads 3 columns"),
        ("dass", [_column()] * 4, "reads 3 columns .* not 4"),
        ("panas", [_column(), (np.full(ROWS, 20.0),)], "each column must be a"),
        ("panas", [_column(), [np.full(ROWS, 20.0), None]], "each column must be a"),
    ],
)
def test_score_columns_refuses_columns_the_scale_does_not_read(scale, columns, message):
    with pytest.raises(ValueError, match=message):
        _core.score_columns(_core.scale(scale), "bayesian", 95, columns, ROWS, 1)

